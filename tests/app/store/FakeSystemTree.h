// A sysfs tree, a device folder and a mount table made of plain files in a temporary folder, shaped
// like the kernel's: disks are folders under sys/class/block, a partition's folder sits inside its
// disk's folder and is linked from sys/class/block and sys/dev/block.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SystemPaths.h"

class FakeSystemTree {
public:
    explicit FakeSystemTree(std::filesystem::path root) : root_(std::move(root)) {
        std::filesystem::create_directories(classBlock());
        std::filesystem::create_directories(devBlock());
        std::filesystem::create_directories(root_ / "dev");
        setMountInfo({});
    }

    tarn::SystemPaths paths() const { return {root_ / "sys", root_ / "dev", root_ / "mountinfo"}; }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path device(const std::string& name) const { return root_ / "dev" / name; }

    // A whole disk of `sectors` 512-byte units; diskseq 0 leaves the attribute out, as older kernels do.
    void addDisk(const std::string& name, const std::string& sectors, uint64_t diskseq = 0) const {
        std::filesystem::create_directories(classBlock() / name);
        setAttribute(name, "size", sectors + "\n");
        if (diskseq != 0)
            setAttribute(name, "diskseq", std::to_string(diskseq) + "\n");
    }

    void addPartition(const std::string& disk, const std::string& partition, unsigned major, unsigned minor) const {
        const std::filesystem::path folder = classBlock() / disk / partition;
        std::filesystem::create_directories(folder);
        writeFile(folder / "partition", "1\n");
        writeFile(folder / "size", "2048\n");
        std::filesystem::create_directory_symlink(folder, classBlock() / partition);
        linkDeviceNumber(folder, major, minor);
    }

    // The disk itself under its device number, for a volume made on the whole disk.
    void numberDisk(const std::string& disk, unsigned major, unsigned minor) const {
        linkDeviceNumber(classBlock() / disk, major, minor);
    }

    // An attribute by its path inside the disk's folder ("device/model").
    void setAttribute(const std::string& disk, const std::string& attribute, const std::string& value) const {
        const std::filesystem::path file = classBlock() / disk / attribute;
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, value);
    }

    void removeAttribute(const std::string& disk, const std::string& attribute) const {
        std::filesystem::remove(classBlock() / disk / attribute);
    }

    void removeDisk(const std::string& disk) const { std::filesystem::remove_all(classBlock() / disk); }

    void setMountInfo(const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        writeFile(root_ / "mountinfo", text);
    }

    static void writeFile(const std::filesystem::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }

private:
    std::filesystem::path classBlock() const { return root_ / "sys" / "class" / "block"; }
    std::filesystem::path devBlock() const { return root_ / "sys" / "dev" / "block"; }

    void linkDeviceNumber(const std::filesystem::path& folder, unsigned major, unsigned minor) const {
        std::filesystem::create_directory_symlink(folder,
                                                  devBlock() / (std::to_string(major) + ":" + std::to_string(minor)));
    }

    std::filesystem::path root_;
};
