// Properties that every successful conversion of a valid document must have,
// checked over generated documents with an independent reader: the file is
// as long as the result, each track's delta times add up to the ticks the
// track-data report gives, and note ons and offs pair up per key and channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../bench/reference_piece.h"
#include "rendix.h"
#include "smf_batch_reader.h"

namespace {

using rendix_test::BatchFile;

class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Below(uint32_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % n;
    }

  private:
    uint32_t state_;
};

// A valid document of a few channels and tracks built from notes, rests,
// chords, ties, loops, octave and length commands and channel messages.
std::string GeneratedDocument(uint32_t seed) {
    Random r(seed);
    static const char *kLengths[] = {"1", "2", "4", "8", "16", "4.", "8.", "32"};
    static const char *kAccidentals[] = {"", "", "", "+", "-"};
    auto note = [&] {
        std::string n(1, static_cast<char>('a' + r.Below(7)));
        n += kAccidentals[r.Below(5)];
        n += kLengths[r.Below(8)];
        return n;
    };
    std::string body;
    const int channels = 1 + static_cast<int>(r.Below(4));
    for (int c = 0; c < channels; ++c) {
        body += "<" + std::to_string(1 + c * 3) + ">";
        const int tracks = 1 + static_cast<int>(r.Below(3));
        for (int t = 0; t < tracks; ++t) {
            body += "= Program" + std::to_string(r.Below(128)) + " ChannelVolume" +
                    std::to_string(r.Below(128)) + " o" + std::to_string(3 + r.Below(3)) + "\r\n";
            const int items = 10 + static_cast<int>(r.Below(40));
            for (int i = 0; i < items; ++i) {
                switch (r.Below(10)) {
                case 0:
                    body += " r" + std::string(kLengths[r.Below(8)]);
                    break;
                case 1:
                    body += r.Below(2) ? " <" : " >";
                    break;
                case 2:
                    body += " (" + note() + note() + note() + ")";
                    break;
                case 3: {
                    // A tie suppresses the off of the first note and the on of the
                    // second, so it joins only notes of one key.
                    const std::string letter(1, static_cast<char>('a' + r.Below(7)));
                    body += " " + letter + kLengths[r.Below(8)] + "&" + letter + kLengths[r.Below(8)];
                    break;
                }
                case 4:
                    body += " |: " + note() + " " + note() + " :|" + std::to_string(2 + r.Below(3));
                    break;
                case 5:
                    body += " L" + std::string(kLengths[r.Below(5)]) + " c d";
                    break;
                case 6:
                    body += " T" + std::to_string(60 + r.Below(120));
                    break;
                default:
                    body += " " + note();
                    break;
                }
                if (i % 8 == 7)
                    body += "\r\n";
            }
            body += "\r\n";
        }
    }
    return "<smf>\r\n<mthd>\"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0 </mthd>\r\n<mtrk>\r\n" + body +
           "</mtrk>\r\n</smf>\r\n";
}

// The Total of each track line of the track-data report, in report order.
std::vector<long> ReportedTotals() {
    std::string report;
    GS_TotalTime(report);
    std::vector<long> totals;
    size_t at = 0;
    while ((at = report.find(" Total", at)) != std::string::npos) {
        at += 6;
        totals.push_back(std::stol(report.substr(at)));
    }
    return totals;
}

struct Converted {
    std::string name;
    std::string path;
    int result = 0;
    std::vector<long> totals;
};

class ConversionProperties : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vexmora-properties-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void Convert(const std::string &name, std::string text) {
        Converted c;
        c.name = name;
        c.path = (dir_ / (name + ".mid")).string();
        std::string log;
        c.result = GS_Convert(c.path.data(), text.data(), static_cast<long>(text.size()), log);
        ASSERT_GT(c.result, 0) << name << ":\n" << log;
        c.totals = ReportedTotals();
        ASSERT_EQ(static_cast<long>(std::filesystem::file_size(c.path)), c.result) << name;
        converted_.push_back(c);
    }

    void CheckAll() {
        std::vector<std::string> paths;
        for (const Converted &c : converted_)
            paths.push_back(c.path);
        auto read = rendix_test::ReadBatchWithMido(paths);
        for (const Converted &c : converted_) {
            SCOPED_TRACE(c.name);
            const BatchFile &f = read[c.path];
            ASSERT_TRUE(f.ok) << f.error;
            EXPECT_TRUE(f.chunksCoverFile);
            EXPECT_EQ(f.declaredTracks, f.mtrkChunks);
            ASSERT_EQ(f.tracks.size(), c.totals.size());
            for (size_t t = 0; t < f.tracks.size(); ++t) {
                EXPECT_EQ(f.tracks[t].deltaSum, c.totals[t]) << "track " << t;
                EXPECT_EQ(f.tracks[t].unmatchedOffs, 0) << "track " << t;
                EXPECT_EQ(f.tracks[t].unmatchedOns, 0) << "track " << t;
            }
        }
    }

    std::filesystem::path dir_;
    std::vector<Converted> converted_;
};

// The header of a generated document declares one track; the generated
// bodies carry their own count, so the header is written to match.
std::string WithTrackCount(std::string text, int tracks) {
    const std::string field = "$00$01 $01$E0";
    char count[16];
    std::snprintf(count, sizeof count, "$%02X$%02X", (tracks >> 8) & 0xff, tracks & 0xff);
    text.replace(text.find(field), 6, count);
    return text;
}

int CountTracks(const std::string &text) {
    std::string log;
    std::string copy = text;
    char none[] = "";
    return GS_MaxTrack(none, copy.data(), static_cast<long>(copy.size()), log);
}

TEST_F(ConversionProperties, GeneratedDocumentsHoldTicksPairsAndLength) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::string text = GeneratedDocument(seed);
        Convert("generated" + std::to_string(seed), WithTrackCount(text, CountTracks(text)));
    }
    CheckAll();
}

TEST_F(ConversionProperties, ReferencePieceHoldsTicksPairsAndLength) {
    Convert("reference64k", rendix_bench::MakeReferencePiece(64 << 10));
    Convert("reference256k", rendix_bench::MakeReferencePiece(256 << 10));
    CheckAll();
}

} // namespace
