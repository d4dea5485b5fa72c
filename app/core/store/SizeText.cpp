#include "SizeText.h"

#include <charconv>

namespace tarn {
namespace {

// to_chars ignores the locale: a program that takes the user's numeric locale would turn printf's
// decimal point into a comma.
std::string oneDecimal(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

std::string formatSize(uint64_t megabytes) {
    if (megabytes > 1000)
        return oneDecimal(static_cast<double>(megabytes) / 1024.0) + "G";
    return oneDecimal(static_cast<double>(megabytes)) + "M";
}

std::string sizeText(std::optional<uint64_t> freeMegabytes, uint64_t totalMegabytes) {
    std::string freeText;
    if (freeMegabytes)
        freeText = *freeMegabytes > totalMegabytes ? "0.0M" : formatSize(*freeMegabytes);
    return freeText + "/" + formatSize(totalMegabytes);
}

}  // namespace tarn
