// Writes the files for netpbm to read back, as tests/peer/export_check.sh wants them:
//   peer_export_files DIRECTORY
// Every image goes to the directory as NAME, written by FileWrite; beside it
// NAME.netpbm, the binary file that netpbm's pnmtopnm must make of it, built
// here from the host's rows; and a line in "manifest" with NAME and what
// `pamfile -machine` must report. Both builds write, so the real module is
// checked too. Exits with 1 when a write fails.
#include <cstdio>
#include <string>
#include <vector>

#include "harness/format_names.h"
#include "harness/harness.h"
#include "harness/peer_path.h"
#include "write_support.h"

namespace {

struct Image {
    std::string name;
    int32_t width;
    int32_t height;
    Rows rows;
};

Image Random(FormatId id, const std::string& name, int32_t width, int32_t height, unsigned seed) {
    return {name, width, height, RandomRows(id, width, height, seed)};
}

std::vector<Image> Images(FormatId id, bool text) {
    unsigned seed = 7u + 3u * static_cast<unsigned>(id) + (text ? 1u : 0u);
    std::vector<Image> images;
    images.push_back(Random(id, "random", 37, 11, seed));
    images.push_back(Random(id, "pieces", 233, 19, seed + 1));
    images.push_back(Random(id, "row", 64, 1, seed + 2));
    for (int first : {9, 10, 13, 32}) {
        Image image = Random(id, "first" + std::to_string(first), 5, 3, seed + 3);
        // Binary PBM inverts, so the file's first byte is the complement of the host's.
        image.rows[0][0] = static_cast<BYTE>(id == FMT_PBM && !text ? ~first : first);
        images.push_back(image);
    }
    if (id == FMT_PBM) {
        for (int32_t width = 1; width <= 17; ++width) {
            images.push_back(Random(id, "width" + std::to_string(width), width, 3,
                                    seed + 10 + static_cast<unsigned>(width)));
        }
    }
    Image extremes = Random(id, "extremes", 13, 2, seed);
    extremes.rows[0].assign(extremes.rows[0].size(), 0);
    extremes.rows[1].assign(extremes.rows[1].size(), 255);
    images.push_back(extremes);
    return images;
}

// netpbm's binary rendering: PBM with set bits black and the padding bits
// clear, PGM and PPM samples unchanged under the maximum value 255.
std::string NetpbmBinary(FormatId id, const Image& image) {
    std::string out = std::string(kBinaryMagics[id]) + "\n" +
                      std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
    if (id != FMT_PBM) out += "255\n";
    for (const std::vector<BYTE>& row : image.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            BYTE byte = row[i];
            if (id == FMT_PBM) {
                byte = static_cast<BYTE>(~byte);
                int pixelsHere = image.width - static_cast<int>(i) * 8;
                if (pixelsHere < 8) byte = static_cast<BYTE>(byte & (0xFF << (8 - pixelsHere)));
            }
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string PamfileLine(FormatId id, bool text, const Image& image) {
    static const char* const kKind[] = {"PBM", "PGM", "PPM"};
    static const char* const kTuple[] = {"BLACKANDWHITE", "GRAYSCALE", "RGB"};
    static const int kDepth[] = {1, 1, 3};
    static const int kMaxValue[] = {1, 255, 255};
    return std::string(kKind[id]) + (text ? " PLAIN " : " RAW ") + std::to_string(image.width) +
           " " + std::to_string(image.height) + " " + std::to_string(kDepth[id]) + " " +
           std::to_string(kMaxValue[id]) + " " + kTuple[id];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_export_files DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    std::string manifest;
    int failed = 0;
    for (int id = 0; id < kFormatCount; ++id) {
        FormatId format = static_cast<FormatId>(id);
        for (bool text : {true, false}) {
            for (const Image& image : Images(format, text)) {
                std::string name = std::string(text ? kTextMagics[id] : kBinaryMagics[id]) + "-" + image.name;
                HostDoubles_Reset();
                inject::Reset();
                HGLOBAL record =
                    write_support::NewOwnRecord(format, text ? 1 : 0, image.width, image.height);
                write_support::ExportRun run = write_support::RunExport(format, record, image.rows);
                FreeHostRecord(record);
                if (run.result != 1) {
                    std::fprintf(stderr, "%s: FileWrite answers %ld, want 1\n", name.c_str(),
                                 static_cast<long>(run.result));
                    ++failed;
                    continue;
                }
                WriteWholeFile(PeerPath(directory, name), run.file);
                WriteWholeFile(PeerPath(directory, name + ".netpbm"), NetpbmBinary(format, image));
                manifest += name + " " + PamfileLine(format, text, image) + "\n";
            }
        }
    }
    WriteWholeFile(PeerPath(directory, "manifest"), manifest);
    return failed == 0 ? 0 : 1;
}
