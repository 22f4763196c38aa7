/*
 * Wildcard and path helpers for the file lists, all working on "/"-separated text. GlobMatch does
 * the case-folded matching; MatchesWildcard adds the rule that a trailing ".*" also matches
 * dotless names. ListPattern splits a pattern with PatternFolder and FileNamePart, then filters
 * the NativeName listing of that folder. The other functions derive new patterns from a pattern or
 * path, classify list entries, or gather root patterns for the drop-down.
 */
#include "file_pattern.h"

#include <QStorageInfo>

#include "native_name.h"

namespace filepattern {

namespace {

// Classic wildcard match with backtracking on the last "*"; case-insensitive.
bool GlobMatch(const QString &name, const QString &pattern) {
    // starP is where the last "*" seen sits in the pattern and starN is the name position it
    // currently swallows up to; -1 means no "*" yet, so a mismatch fails at once.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Mismatch after a "*": that star swallows one more name character and matching
            // resumes just after it. For "ab" against "*b", 'b' fails on 'a', so the star takes
            // 'a' and 'b' then matches 'b'.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool HasWildcard(const QString &text) { return text.contains(u'*') || text.contains(u'?'); }

} // namespace

bool MatchesWildcard(const QString &name, const QString &pattern) {
    if (GlobMatch(name, pattern))
        return true;
    // "x.*" also stands for "x" without any extension.
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(u'.'))
        return GlobMatch(name, pattern.left(pattern.size() - 2));
    return false;
}

QString PatternFolder(const QString &pattern) {
    const qsizetype slash = pattern.lastIndexOf(u'/');
    return slash < 0 ? QString() : pattern.left(slash + 1);
}

QString FileNamePart(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString ExtensionOf(const QString &path) {
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QStringList ListPattern(const QString &pattern, const QString &findExt) {
    QStringList out;
    if (pattern.isEmpty())
        return out;
    const QString folder = PatternFolder(pattern);
    const QString filter = FileNamePart(pattern);
    if (filter.isEmpty())
        return out;
    const bool wild = HasWildcard(filter);
    // Names come as the bytes the system gives (see NativeName), so that none is left out.
    for (const NativeName::Entry &entry : NativeName::list(folder)) {
        const QString &name = entry.name;
        const bool match =
            wild ? MatchesWildcard(name, filter) : name.compare(filter, Qt::CaseInsensitive) == 0;
        // With a wildcard filter every sub-folder is listed whether or not its name matches; with
        // a plain name only the folder of that name is.
        if (entry.folder) {
            if (!wild && !match)
                continue;
            // A folder becomes a pattern for its own contents, so choosing it lists that folder
            // with the same extension.
            out << folder + name + QStringLiteral("/*") + findExt;
        } else if (match) {
            out << folder + name;
        }
    }
    return out;
}

QString upSearchPattern(const QString &text, const QString &findExt) {
    const qsizetype last = text.lastIndexOf(u'/');
    if (last < 0 || text.indexOf(u'/') == last)
        return text;
    qsizetype cut = last;
    if (text.contains(u'*'))
        cut = text.lastIndexOf(u'/', last - 1);
    return text.left(cut + 1) + QStringLiteral("*") + findExt;
}

QString ChangeExtension(const QString &pattern, const QString &ext) {
    const qsizetype slash = pattern.lastIndexOf(u'/');
    const qsizetype dot = pattern.lastIndexOf(u'.');
    // The dot counts only when it lies after the last "/": "/a.b/c" gets ext appended rather than
    // replacing ".b/c". With no "/" at all, slash is -1, so any dot qualifies.
    if (dot > slash)
        return pattern.left(dot) + ext;
    return pattern + ext;
}

bool IsFolderPattern(const QString &entry) { return entry.contains(u'*'); }

bool IsPlayablePath(const QString &entry) {
    if (IsFolderPattern(entry))
        return false;
    const QString ext = ExtensionOf(entry);
    // Exact comparison, so the case of the extension matters.
    return ext == QLatin1String(".mid") || ext == QLatin1String(".wav");
}

QString CommandLineFile(int argc, const char *const *argv) {
    // A missing or null argv[1] gives an empty string.
    return argc > 1 && argv[1] ? NativeName::decode(QByteArray(argv[1])) : QString();
}

QStringList RootPatterns() {
    QStringList roots{QStringLiteral("/*.*")};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        QString root = volume.rootPath();
        if (root == QLatin1String("/"))
            continue;
        if (!root.endsWith(u'/'))
            root += u'/';
        const QString pattern = root + QStringLiteral("*.*");
        if (!roots.contains(pattern))
            roots << pattern;
    }
    roots.sort();
    return roots;
}

} // namespace filepattern
