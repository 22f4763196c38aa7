// The MML help is the user's reference of the converter's words: every keyword
// of every build's table must have its entry, every quoted word of an entry's
// keyword line must be a word the converter reads, and every example must
// convert with each build the entry names. The MIDI help names every
// controller the converter writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cp932.h"
#include "keyword_table.h"
#include "support/documents.h"
#include "support/rendix_loader.h"

namespace {

using rendix::Flavour;

const char *const kBuilds[] = {"GS", "XG", "GM2", "GM1"};
const Flavour kFlavours[] = {Flavour::GS, Flavour::XG, Flavour::GM2, Flavour::GM1};

QStringList HelpLines(const char *name) {
    QFile file(QStringLiteral(VEXMORA_RESOURCES_DIR "/help/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

bool IsHeading(const QString &line) {
    return line.startsWith(u"○") || line.startsWith(u"◎") || line.startsWith(u"■");
}

// One entry of the MML help: a "○" heading and the lines up to the next heading.
struct HelpEntry {
    QString heading;
    int line = 0; // 1-based line of the heading
    std::vector<std::string> keywords;
    std::vector<QString> builds; // from the "音源:" line; all four when it says ALL
    bool described = false;
    bool illustrated = false;
    std::vector<QString> examples; // CRLF texts
};

std::vector<std::string> QuotedWords(const QString &line) {
    std::vector<std::string> words;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = line.indexOf(QLatin1Char('"'), from);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            break;
        words.push_back(line.mid(open + 1, close - open - 1).toStdString());
        from = close + 1;
    }
    return words;
}

std::vector<HelpEntry> MmlEntries() {
    const QStringList lines = HelpLines("mml_help.txt");
    std::vector<HelpEntry> entries;
    HelpEntry *entry = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.remove(QLatin1Char('\r'));
        if (IsHeading(line)) {
            entry = nullptr;
            if (line.startsWith(u"○")) {
                entries.push_back({});
                entry = &entries.back();
                entry->heading = line;
                entry->line = static_cast<int>(i + 1);
            }
            continue;
        }
        if (entry == nullptr)
            continue;
        const QString text = line.trimmed();
        const bool first =
            entry->keywords.empty() && !entry->described && entry->builds.empty() && i == entry->line;
        if (first && text.startsWith(QLatin1Char('"'))) {
            for (const std::string &w : QuotedWords(text))
                entry->keywords.push_back(w);
        } else if (text.startsWith(u"音源:")) {
            const QString list = text.mid(3).trimmed();
            if (list == QLatin1String("ALL")) {
                for (const char *b : kBuilds)
                    entry->builds.push_back(QString::fromLatin1(b));
            } else {
                for (const QString &b : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    entry->builds.push_back(b.trimmed());
            }
        } else if (text.startsWith(u"説明:")) {
            entry->described = true;
        } else if (text.startsWith(u"参考:")) {
            entry->illustrated = true;
        } else if (text.startsWith(u"例:")) {
            entry->illustrated = true;
            QString example = text.mid(2).trimmed();
            // An example of several lines continues on the lines indented by four blanks.
            while (example.isEmpty() ||
                   (i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1String("    ")))) {
                if (i + 1 >= lines.size() || !lines[i + 1].startsWith(QLatin1String("    ")))
                    break;
                QString next = lines[++i];
                next.remove(QLatin1Char('\r'));
                example += (example.isEmpty() ? QString() : QStringLiteral("\r\n")) + next.mid(4);
            }
            entry->examples.push_back(example);
        }
    }
    return entries;
}

std::set<std::string> HelpKeywords(const std::vector<HelpEntry> &entries) {
    std::set<std::string> words;
    for (const HelpEntry &e : entries)
        words.insert(e.keywords.begin(), e.keywords.end());
    return words;
}

TEST(MmlHelp, EveryKeywordOfEveryBuildHasItsEntry) {
    const std::set<std::string> help = HelpKeywords(MmlEntries());
    ASSERT_FALSE(help.empty()) << "no MML help found";
    for (int b = 0; b < 4; ++b) {
        for (const rendix::LabelRow &row : rendix::BuildLabelRows(kFlavours[b]))
            EXPECT_TRUE(help.count(row.Keyword))
                << kBuilds[b] << " keyword \"" << row.Keyword << "\" has no entry in the MML help";
    }
}

// The words that the whole-text stages read before the keyword table: the
// copy and space commands with their spellings, the definition lines, the
// frame tags, the repeat marks and the comment marks.
const char *const kDocumentWords[] = {"COPY_PHRASE",
                                      "PHRASE_COPY",
                                      "CopyPhrase",
                                      "PhraseCopy",
                                      "COPY_TRACK",
                                      "TRACK_COPY",
                                      "CopyTrack",
                                      "TrackCopy",
                                      "COPY_CHANNEL",
                                      "CHANNEL_COPY",
                                      "CopyChannel",
                                      "ChannelCopy",
                                      "SPACE_CODE",
                                      "CODE_SPACE",
                                      "SpaceCode",
                                      "CodeSpace",
                                      "SPACE",
                                      "Space",
                                      "#include",
                                      "#define",
                                      "<smf>",
                                      "</smf>",
                                      "<midi>",
                                      "</midi>",
                                      "<mthd>",
                                      "</mthd>",
                                      "<mtrk>",
                                      "</mtrk>",
                                      "|:",
                                      "|",
                                      ":|",
                                      "/*",
                                      "*/",
                                      "//",
                                      "*",
                                      "=",
                                      "^",
                                      "#",
                                      "+",
                                      ".",
                                      "$",
                                      "a",
                                      "b",
                                      "c",
                                      "d",
                                      "e",
                                      "f",
                                      "g",
                                      "ﾄﾞ",
                                      "ﾄ",
                                      "ﾚ",
                                      "ﾐ",
                                      "ﾌｧ",
                                      "ﾌ",
                                      "ｿ",
                                      "ﾗ",
                                      "ｼ"};

TEST(MmlHelp, EveryQuotedWordIsOneTheConverterReads) {
    std::set<std::string> known(std::begin(kDocumentWords), std::end(kDocumentWords));
    for (Flavour f : kFlavours)
        for (const rendix::LabelRow &row : rendix::BuildLabelRows(f))
            known.insert(row.Keyword);
    for (const HelpEntry &e : MmlEntries()) {
        for (const std::string &w : e.keywords) {
            EXPECT_TRUE(known.count(w)) << "line " << e.line << " " << e.heading.toStdString() << ": \"" << w
                                        << "\" is no word of the converter";
        }
    }
}

TEST(MmlHelp, EveryKeywordEntryIsDescribedAndShown) {
    for (const HelpEntry &e : MmlEntries()) {
        if (e.keywords.empty())
            continue;
        EXPECT_TRUE(e.described) << "line " << e.line << " " << e.heading.toStdString() << ": no 説明:";
        EXPECT_TRUE(e.illustrated) << "line " << e.line << " " << e.heading.toStdString() << ": no example";
        if (!e.examples.empty()) {
            EXPECT_FALSE(e.builds.empty()) << "line " << e.line << ": an example needs its 音源: line";
        }
    }
}

// A fragment becomes the first track of channel 1 of a minimal document; an
// example that is a whole document stays as it is.
std::string ExampleDocument(const QString &example) {
    const std::string bytes = Cp932::encode(example).toStdString();
    if (example.contains(QLatin1String("<smf>")))
        return bytes + "\r\n";
    return rendix_test::Document("<1>=" + bytes);
}

TEST(MmlHelp, EveryExampleConvertsWithEachBuildItNames) {
    std::map<QString, rendix_test::RendixLibrary> libraries;
    for (const char *b : kBuilds)
        ASSERT_TRUE(libraries[QString::fromLatin1(b)].Load(b));
    char pattern[] = "/tmp/vexmora_help_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/example.mid";
    int examples = 0;
    for (const HelpEntry &e : MmlEntries()) {
        for (const QString &example : e.examples) {
            ASSERT_FALSE(example.isEmpty()) << "line " << e.line << ": empty example";
            EXPECT_TRUE(Cp932::canEncode(example)) << "line " << e.line;
            for (const QString &build : e.builds) {
                ASSERT_TRUE(libraries.count(build))
                    << "line " << e.line << ": unknown build " << build.toStdString();
                std::string log;
                const int written = libraries[build].ConvertText(path, ExampleDocument(example), log);
                EXPECT_GT(written, 0) << build.toStdString() << ", line " << e.line << " "
                                      << e.heading.toStdString() << "\n  " << example.toStdString() << "\n"
                                      << Cp932::decode(QByteArray::fromStdString(log)).toStdString();
                ++examples;
            }
            std::remove(path.c_str());
        }
    }
    rmdir(pattern);
    EXPECT_GT(examples, 0);
}

// The example documents' header counts one track, as a page's own header would until its writer
// counts them: the count is set to the track chunks the file holds, so that a reader sees every
// track an example writes (one "=" may start a track, or continue a channel's phrases).
void CountWrittenTracks(const std::string &path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadWrite))
        return;
    QByteArray smf = f.readAll();
    int tracks = 0;
    for (qsizetype at = 14; at + 8 <= smf.size();) {
        const quint32 length = quint32(quint8(smf[at + 4])) << 24 | quint32(quint8(smf[at + 5])) << 16 |
                               quint32(quint8(smf[at + 6])) << 8 | quint8(smf[at + 7]);
        if (smf.mid(at, 4) == "MTrk")
            ++tracks;
        at += 8 + qsizetype(length);
    }
    if (smf.size() < 14 || tracks == 0)
        return;
    smf[10] = char(tracks >> 8);
    smf[11] = char(tracks & 0xff);
    f.seek(0);
    f.write(smf);
}

// The events of an SMF as Debian's midicsv reads it (an independent reader): one line a record.
QStringList Midicsv(const std::string &path) {
    QProcess p;
    p.start(QStringLiteral("midicsv"), {QString::fromStdString(path)});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {QStringLiteral("midicsv failed: ") + QString::fromLocal8Bit(p.readAllStandardError())};
    return QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// What an example claims, checked in the file it writes: the notes it ends with sound (one note
// on each, in order), every note that starts also ends, and the track ends where its last event
// is, not far beyond (a wrong delta time would put it there).
TEST(MmlHelp, EveryExampleWritesWhatItsTextSays) {
    rendix_test::RendixLibrary gs;
    ASSERT_TRUE(gs.Load("GS"));
    if (QStandardPaths::findExecutable(QStringLiteral("midicsv")).isEmpty())
        GTEST_FAIL() << "midicsv is not installed (package midicsv)";
    char pattern[] = "/tmp/vexmora_help_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/example.mid";
    // The notes an example ends with: note names with their accidentals, lengths and dots.
    const QRegularExpression trailingNotes(QStringLiteral("(?:^|[\\s=])((?:[a-g][#+\\-]?\\d*\\.?)+)$"));
    const QRegularExpression note(QStringLiteral("[a-g]"));
    int checked = 0;
    for (const HelpEntry &e : MmlEntries()) {
        if (std::find(e.builds.begin(), e.builds.end(), QStringLiteral("GS")) == e.builds.end())
            continue;
        for (const QString &example : e.examples) {
            if (example.contains(QLatin1String("<smf>")) || example.contains(u'\n'))
                continue;
            std::string log;
            if (gs.ConvertText(path, ExampleDocument(example), log) <= 0)
                continue; // told by the test above
            CountWrittenTracks(path);
            const QStringList rows = Midicsv(path);
            std::map<int, int> sounding; // key -> notes started and not ended
            int noteOns = 0;
            long lastEvent = 0, end = -1;
            for (const QString &row : rows) {
                const QStringList f = row.split(QStringLiteral(", "));
                if (f.size() < 3)
                    continue;
                const long time = f[1].toLong();
                if (f[2] == QLatin1String("End_track")) {
                    end = time;
                    continue;
                }
                if (f[0].toInt() < 1 || f[2] == QLatin1String("Start_track"))
                    continue;
                lastEvent = std::max(lastEvent, time);
                const bool on = f[2] == QLatin1String("Note_on_c") && f.size() > 5 && f[5].toInt() > 0;
                const bool off = f[2] == QLatin1String("Note_off_c") ||
                                 (f[2] == QLatin1String("Note_on_c") && f.size() > 5 && f[5].toInt() == 0);
                if (on) {
                    ++noteOns;
                    ++sounding[f[4].toInt()];
                } else if (off && sounding[f[4].toInt()] > 0) {
                    --sounding[f[4].toInt()];
                }
            }
            const std::string where = "line " + std::to_string(e.line) + " " + e.heading.toStdString() +
                                      "\n  " + example.toStdString() + "\n  " +
                                      rows.join(" | ").toStdString();
            const QRegularExpressionMatch tail = trailingNotes.match(example);
            if (tail.hasMatch()) {
                const int named = int(tail.captured(1).count(note));
                EXPECT_GE(noteOns, named) << "the notes it names do not sound: " << where;
            }
            for (const auto &[key, open] : sounding)
                EXPECT_EQ(open, 0) << "note " << key << " never ends: " << where;
            EXPECT_LE(end, lastEvent + 1920) << "the track ends far past its last event: " << where;
            ++checked;
        }
    }
    std::remove(path.c_str());
    rmdir(pattern);
    EXPECT_GT(checked, 0);
}

// The viewers show the texts in the editor's code page: every character must have its bytes there.
TEST(HelpTexts, EveryCharacterHasItsCodePageBytes) {
    for (const char *name : {"mml_help.txt", "midi_help.txt"}) {
        const QStringList lines = HelpLines(name);
        ASSERT_FALSE(lines.isEmpty()) << name;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(Cp932::canEncode(lines[i])) << name << " line " << i + 1;
        }
    }
}

TEST(MidiHelp, NamesEveryControllerTheConverterWrites) {
    const QStringList lines = HelpLines("midi_help.txt");
    ASSERT_FALSE(lines.isEmpty()) << "no MIDI help found";
    std::set<int> controllers;
    for (Flavour f : kFlavours)
        for (const rendix::LabelRow &row : rendix::BuildLabelRows(f))
            if (row.Code[0] == 0x0b)
                controllers.insert(std::stoi(std::string(row.Code + 4), nullptr, 16));
    for (int number : controllers) {
        const QString mark = QStringLiteral("(%1)").arg(number);
        bool found = false;
        for (const QString &line : lines)
            found = found || (line.startsWith(u"○") && line.contains(mark));
        EXPECT_TRUE(found) << "controller " << number << " has no entry headed ○ with " << mark.toStdString();
    }
}

} // namespace
