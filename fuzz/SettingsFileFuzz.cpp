// Reads the input as the shipped default.ini, held in memory, and brings a user settings file in line
// with it: any bytes give values or defaults, never a crash. After a form feed comes the user's file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "SeedMode.h"
#include "ShippedSettings.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The shipped file alone, and with a user file of an older version that is to be replaced.
void writeSeeds(const std::string& folder) {
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path() / "app/ui/default.ini";
    std::ifstream in(source, std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream(folder + "/default.ini", std::ios::binary) << shipped;
    std::ofstream(folder + "/default-and-user.ini", std::ios::binary)
        << shipped << '\f' << "[function-customize]\nversion=v0.9.12\nLanguageCurrent=2048\n[file]\nMaxSize=3\n";
}

// QSettings keeps files it has read by name and reads one again only when its size or time changed:
// every input's files get a modification time of their own.
timespec nextGeneration() {
    static time_t generation = 0;
    return {++generation, 0};
}

bool refill(int fd, const uint8_t* data, size_t size, const timespec& generation) {
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        return false;
    const timespec times[2] = {generation, generation};
    return futimens(fd, times) == 0;
}

}  // namespace

// With TARN_FUZZ_SEEDS=folder the program writes its seed inputs there and ends, before any fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return fuzzseeds::writeSeedsWhenAsked([](const std::string& folder) { writeSeeds(folder); }, std::_Exit);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quieted = (qInstallMessageHandler(quiet), true);
    (void)quieted;
    static const int fd = memfd_create("settings-file-fuzz", 0);
    static const QString shippedPath = QStringLiteral("/proc/self/fd/%1").arg(fd);
    // The user file is replaced by a rename, which a memory file cannot take: it is written per input
    // to one fixed path.
    static QTemporaryDir folder;
    static const QString userPath = folder.path() + "/b.ini";

    const auto* split = static_cast<const uint8_t*>(std::memchr(data, '\f', size));
    const size_t shippedSize = split ? static_cast<size_t>(split - data) : size;
    const timespec generation = nextGeneration();
    if (!refill(fd, data, shippedSize, generation))
        return 0;

    const ShippedSettings shipped = readShippedSettings(shippedPath);
    {
        // Every key as the program would see it, as text and as a number.
        QSettings ini(shippedPath, QSettings::IniFormat);
        for (const QString& key : ini.allKeys()) {
            const QVariant value = ini.value(key);
            (void)value.toString();
            (void)value.toInt();
        }
    }
    isShippedVersionNewer(shipped.version, kUserVersionDefault);
    isShippedVersionNewer(kUserVersionDefault, shipped.version);

    QFile::remove(userPath);
    QFile::remove(userPath + ".new");
    if (split) {
        QFile user(userPath);
        if (!user.open(QIODevice::WriteOnly))
            return 0;
        user.write(reinterpret_cast<const char*>(split + 1), static_cast<qint64>(size - shippedSize - 1));
        user.close();
        const timespec times[2] = {generation, generation};
        utimensat(AT_FDCWD, QFile::encodeName(userPath).constData(), times, 0);
    }
    const UserFileResult result = reconcileUserSettingsFile(userPath, shippedPath, shipped.version);
    if (result == UserFileResult::CannotCreate || QFileInfo(userPath).isFile() != true)
        __builtin_trap();  // the folder is writable: a user file must be there afterwards
    return 0;
}
