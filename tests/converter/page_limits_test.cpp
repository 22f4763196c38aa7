// Whole pages at the size limit: the reference piece just under 1 MB converts
// into an image just under the 1 MB image buffer; the same page with denser
// notes overflows the image and fails with the chunk writer's message,
// leaving no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "../../bench/reference_piece.h"
#include "rendix.h"

namespace {

namespace fs = std::filesystem;

TEST(PageLimits, LargestReferencePieceConvertsAndDenserPageFailsCleanly) {
    const fs::path path =
        fs::temp_directory_path() / ("vexmora-limit-" + std::to_string(::getpid()) + ".mid");
    std::string piece = rendix_bench::MakeReferencePiece(1048575);
    ASSERT_LT(piece.size(), 1048576u);
    std::string log;
    std::string name = path.string();
    const int written = GS_Convert(name.data(), piece.data(), static_cast<long>(piece.size()), log);
    ASSERT_GT(written, 1000000) << log;
    EXPECT_EQ(static_cast<long>(fs::file_size(path)), written);
    fs::remove(path);

    // Each bar comment becomes notes of the same byte count.
    std::string denser =
        std::regex_replace(piece, std::regex("   // ch[0-9]+ sec[0-9]+ bar[0-9]+"), " c8 c8 c8 c8 c8 c8");
    ASSERT_LE(denser.size(), piece.size());
    EXPECT_EQ(GS_Convert(name.data(), denser.data(), static_cast<long>(denser.size()), log), 0);
    EXPECT_NE(log.find("MTrk write err!"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(path));
    std::string report;
    EXPECT_EQ(GS_TotalTime(report), 0);
}

} // namespace
