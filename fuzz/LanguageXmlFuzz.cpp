// Loads the input, held in memory, as the language file: a damaged file gives the entries before the
// fault and empty texts after them, never a crash; every entry number answers.
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SeedMode.h"
#include "LanguageTable.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The shipped English file, beside this source in the tree.
void writeSeeds(const QString& folder) {
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path() / "app/ui/Language/ENU.xml";
    QFile::copy(QString::fromStdString(source.string()), folder + "/ENU.xml");
}

}  // namespace

// With TARN_FUZZ_SEEDS=folder the program writes its seed inputs there and ends, before any fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked(
        [](const std::string& folder) { writeSeeds(QString::fromStdString(folder)); }, std::_Exit);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The language file is read through a path: the input is a memory file behind /proc/self/fd.
    static const int fd = memfd_create("language-xml-fuzz", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    static const bool quieted = (qInstallMessageHandler(quiet), true);
    (void)quieted;
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        return 0;

    if (!LanguageTable::load(path))
        __builtin_trap();  // the file is there: only its contents may be wrong
    const int entries = LanguageTable::size();
    int64_t characters = 0;
    for (int i = 0; i < entries; ++i)
        characters += LanguageTable::text(i).size();
    if (characters < 0 || !LanguageTable::text(-1).isEmpty() || !LanguageTable::text(entries).isEmpty())
        __builtin_trap();
    LanguageTable::clear();
    return 0;
}
