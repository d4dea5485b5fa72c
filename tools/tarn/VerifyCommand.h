// `tarn verify STORE FILE.mp4`: whether an exported file still holds what the store holds: its SHA-256
// against the digest beside it, then every frame record read back from it against the store's records of
// the same channel over the same span, in order, field by field and byte by byte.
#pragma once

#include <CLI/CLI.hpp>

namespace tarn {

void addVerifyCommand(CLI::App& app, int& exitStatus);

}  // namespace tarn
