/*
 * Writes a layout's records into the image. The parameter block is written once. Then, for each
 * partition, every index copy gets that partition's record, its file table and the event blocks of
 * its used files, at offsets rfs derives from the parameter block.
 */
#include "IndexAreaWriter.h"

namespace storebench {
namespace {

// Builds one slot per file index, all marked free, then overwrites the slots of this partition's
// planned files. Each planned index must therefore be below filesPerPartition.
std::vector<rfs::index_file_info> fileTable(const StoreLayout& layout, int partition) {
    std::vector<rfs::index_file_info> table;
    table.reserve(layout.filesPerPartition);
    for (uint32_t i = 0; i < layout.filesPerPartition; ++i)
        table.push_back(freeFileRecord(i));
    for (const PlannedFile& f : layout.files)
        if (f.partition == partition)
            table[f.index] = f.record;
    return table;
}

}  // namespace

void writeIndexAreas(const ImageFile& image, const StoreLayout& layout) {
    const rfs::disk_param_t& param = layout.param;
    image.write(rfs::kDiskParamOffset, param);
    for (int p = 0; p < kPartitions; ++p) {
        // The table is built once per partition and written unchanged into every copy.
        const std::vector<rfs::index_file_info> table = fileTable(layout, p);
        for (int copy = 0; copy < rfs::kIndexCopies; ++copy) {
            const uint64_t area = rfs::indexCopyOffset(param, p, copy);
            image.write(area, layout.partitions[p]);
            image.write(area + param.file_table_offset, table);
            // Each used file's events go to the block that its index selects, each block sized for
            // kEventsPerFile events.
            for (const PlannedFile& f : layout.files)
                if (f.partition == p)
                    image.write(area + rfs::eventBlockOffset(param.event_table_offset, f.index, kEventsPerFile),
                                f.events);
        }
    }
}

}  // namespace storebench
