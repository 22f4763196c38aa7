// The MML help is the user's reference of the converter's words: every keyword
// of every build's table must have its entry, every quoted word of an entry's
// keyword line must be a word the converter reads, and every example must
// convert with each build the entry names. The MIDI help names every
// controller the converter writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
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

// A text field of midicsv: the bytes between the quotes, with "\ooo" and "\\" escapes undone,
// read in the code page the texts were written in.
QString MidicsvText(const QString &field) {
    const QString quoted = field.mid(1, field.size() - 2);
    auto octal = [&quoted](qsizetype at) {
        if (at + 3 > quoted.size())
            return -1;
        int value = 0;
        for (qsizetype k = at; k < at + 3; ++k) {
            if (quoted[k] < u'0' || quoted[k] > u'7')
                return -1;
            value = value * 8 + (quoted[k].unicode() - '0');
        }
        return value;
    };
    QByteArray bytes;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == u'\\' && octal(i + 1) >= 0) {
            bytes.append(char(octal(i + 1)));
            i += 3;
        } else if (quoted[i] == u'\\' && i + 1 < quoted.size()) {
            bytes.append(char(quoted[++i].unicode()));
        } else {
            bytes.append(char(quoted[i].unicode())); // midicsv writes the other bytes as they are
        }
    }
    return Cp932::decode(bytes);
}

// The events of a file in a short form, one track after another (" | " between them), each event
// "time:what": "n60/480" a note of key 60 held 480 ticks (velocity "v" when it is not 80, channel
// "@" when it is not the first), "off60" a note off with no note sounding, "cc7=100" a controller,
// "p4" a program, "end" the track's end, texts with their words, other events with midicsv's
// fields. Four or more controller events of one number in a row (a fade) are one entry: the
// times, the first and last values and the count.
QString EventSummary(const QStringList &rows) {
    struct Event {
        long time = 0;
        QString text;
        int controller = -1, value = 0, channel = 0;
        long length = -1; // of a note; -1 while it sounds
        bool note = false;
    };
    std::map<int, std::vector<Event>> tracks;
    std::map<std::tuple<int, int, int>, std::vector<size_t>> sounding; // track, channel, key
    for (const QString &row : rows) {
        const QStringList f = row.split(QStringLiteral(", "));
        if (f.size() < 3 || f[0].toInt() < 1 || f[2] == u"Start_track")
            continue;
        const int track = f[0].toInt();
        const long time = f[1].toLong();
        std::vector<Event> &events = tracks[track];
        const QString type = f[2];
        const int channel = f.size() > 3 ? f[3].toInt() : 0;
        const QString at = channel ? QStringLiteral("@%1").arg(channel + 1) : QString();
        if (type == u"Note_off_c" || (type == u"Note_on_c" && f.value(5).toInt() == 0)) {
            std::vector<size_t> &open = sounding[{track, channel, f[4].toInt()}];
            if (open.empty()) {
                events.push_back({time, QStringLiteral("off%1%2").arg(f[4], at)});
            } else {
                events[open.front()].length = time - events[open.front()].time;
                open.erase(open.begin());
            }
            continue;
        }
        Event e{time, {}};
        if (type == u"Note_on_c") {
            e.note = true;
            e.text =
                QStringLiteral("n") + f[4] + (f[5] == u"80" ? QString() : QStringLiteral("v") + f[5]) + at;
            sounding[{track, channel, f[4].toInt()}].push_back(events.size());
        } else if (type == u"Control_c") {
            e.controller = f[4].toInt();
            e.value = f[5].toInt();
            e.channel = channel;
            e.text = QStringLiteral("cc%1=%2%3").arg(f[4], f[5], at);
        } else if (type == u"Program_c") {
            e.text = QStringLiteral("p") + f[4] + at;
        } else if (type == u"End_track") {
            e.text = QStringLiteral("end");
        } else if (type.endsWith(u"_t")) {
            e.text = type.chopped(2) + QStringLiteral("=\"") +
                     MidicsvText(f.mid(3).join(QStringLiteral(", "))) + QStringLiteral("\"");
        } else {
            e.text = type + u'(' + f.mid(3).join(u',') + u')';
        }
        events.push_back(e);
    }
    QStringList trackTexts;
    for (const auto &[track, events] : tracks) {
        QStringList out;
        for (size_t i = 0; i < events.size();) {
            size_t run = i;
            while (events[i].controller >= 0 && run < events.size() &&
                   events[run].controller == events[i].controller)
                ++run;
            if (run - i >= 4) {
                int low = 16, high = -1;
                for (size_t k = i; k < run; ++k) {
                    low = std::min(low, events[k].channel);
                    high = std::max(high, events[k].channel);
                }
                const QString channels = high == 0     ? QString()
                                         : low == high ? QStringLiteral("@%1").arg(low + 1)
                                                       : QStringLiteral("@%1-%2").arg(low + 1).arg(high + 1);
                out << QStringLiteral("%1..%2:cc%3=%4..%5x%6%7")
                           .arg(events[i].time)
                           .arg(events[run - 1].time)
                           .arg(events[i].controller)
                           .arg(events[i].value)
                           .arg(events[run - 1].value)
                           .arg(run - i)
                           .arg(channels);
                i = run;
                continue;
            }
            const Event &e = events[i++];
            QString text = QStringLiteral("%1:%2").arg(e.time).arg(e.text);
            if (e.note)
                text += e.length < 0 ? QStringLiteral("/open") : QStringLiteral("/%1").arg(e.length);
            out << text;
        }
        trackTexts << out.join(u' ');
    }
    return trackTexts.join(QStringLiteral(" | "));
}

// What each example of the MML help says it writes, as the events of its file (EventSummary),
// converted with the first build its entry names (GS where it names GS). Every example has its
// row, multi-line ones and whole documents included, and every row its example.
const std::map<QString, QString> &ExampleEvents() {
    static const std::map<QString, QString> table = {
#include "mml_help_example_events.inc"
    };
    return table;
}

TEST(MmlHelp, EveryExampleWritesWhatItsTextSays) {
    if (QStandardPaths::findExecutable(QStringLiteral("midicsv")).isEmpty())
        GTEST_FAIL() << "midicsv is not installed (package midicsv)";
    std::map<QString, rendix_test::RendixLibrary> libraries;
    for (const char *b : kBuilds)
        ASSERT_TRUE(libraries[QString::fromLatin1(b)].Load(b));
    char pattern[] = "/tmp/vexmora_help_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/example.mid";
    std::set<QString> seen;
    for (const HelpEntry &e : MmlEntries()) {
        if (e.builds.empty())
            continue; // told by EveryKeywordEntryIsDescribedAndShown
        const bool gs = std::find(e.builds.begin(), e.builds.end(), QStringLiteral("GS")) != e.builds.end();
        const QString build = gs ? QStringLiteral("GS") : e.builds.front();
        for (const QString &example : e.examples) {
            seen.insert(example);
            const std::string where =
                "line " + std::to_string(e.line) + " " + e.heading.toStdString() + " (" +
                build.toStdString() + ")\n  " +
                QString(example).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).toStdString();
            std::string log;
            std::remove(path.c_str());
            ASSERT_GT(libraries[build].ConvertText(path, ExampleDocument(example), log), 0)
                << where << "\n"
                << Cp932::decode(QByteArray::fromStdString(log)).toStdString();
            CountWrittenTracks(path);
            const QString events = EventSummary(Midicsv(path));
            const auto row = ExampleEvents().find(example);
            if (row == ExampleEvents().end()) {
                ADD_FAILURE() << "no row for the example at " << where
                              << "\n  it writes: " << events.toStdString();
                continue;
            }
            EXPECT_EQ(events.toStdString(), row->second.toStdString()) << where;
        }
    }
    for (const auto &[example, events] : ExampleEvents())
        EXPECT_TRUE(seen.count(example)) << "a row for no example of the help: " << example.toStdString();
    std::remove(path.c_str());
    rmdir(pattern);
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
