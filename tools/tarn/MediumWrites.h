// Whether tarn may write to the store it reads. By default nothing is written: the reader keeps the
// repairs an attach makes (of a store the recorder left unfinished) in memory, so a disk or an image
// holding evidence stays bit-identical. --repair writes those repairs to the medium as the player
// does; --write allows the label changes, which exist only to change the medium.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tarn {

// --repair, on tarn itself or on a command that attaches a store.
void addRepairFlag(CLI::App& command);
// --write, on a command that changes the store.
void addWriteFlag(CLI::App& command);

// Whether the attach may write its repairs to the medium.
bool repairsReachTheMedium();

// Throws Failure unless --write was given: `what` names the command, such as "tarn label add".
void requireWriteFlag(const std::string& what);

}  // namespace tarn
