// tarn: inspect, search and export recorder stores from the command line.
#include <CLI/CLI.hpp>

#include "DaysCommand.h"
#include "ExportCommand.h"
#include "InfoCommand.h"
#include "LabelsCommand.h"
#include "MediumWrites.h"
#include "PictureCommand.h"
#include "PicturesCommand.h"
#include "SearchCommand.h"
#include "ThumbnailCommand.h"
#include "VerifyCommand.h"

int main(int argc, char** argv) {
    CLI::App app{
        "tarn: inspect, search and export recorder stores (directories, disk images, block devices, SD cards), and "
        "verify exported files against them"};
    // Exactly one subcommand must be given; a bare `tarn` with none fails parsing instead of doing
    // nothing.
    app.require_subcommand(1);
    // Registered on the top-level app so --repair can come before the command name as well as
    // after it.
    tarn::addRepairFlag(app);
    app.footer(
        "tarn leaves a store bit-identical unless told to write. The commands that attach a store keep the repairs\n"
        "of what the recorder left unfinished in memory; --repair (here or after the command) writes them to the\n"
        "medium. The label changes refuse without --write.");
    // Shared by reference with every command; whichever command runs sets it, and main returns it.
    int exitStatus = 0;
    tarn::addInfoCommand(app, exitStatus);
    tarn::addDaysCommand(app, exitStatus);
    tarn::addSearchCommand(app, exitStatus);
    tarn::addExportCommand(app, exitStatus);
    tarn::addVerifyCommand(app, exitStatus);
    tarn::addLabelsCommand(app, exitStatus);
    tarn::addLabelCommand(app, exitStatus);
    tarn::addPicturesCommand(app, exitStatus);
    tarn::addPictureCommand(app, exitStatus);
    tarn::addThumbnailCommand(app, exitStatus);
    // On a parse error or --help this macro returns from main with CLI11's own exit code, so
    // exitStatus is not returned then.
    CLI11_PARSE(app, argc, argv);
    return exitStatus;
}
