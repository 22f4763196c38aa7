#pragma once
// The per-page state of the editor: fourteen parallel arrays of 2048 entries, one index per tab.
// The editor model owns one PageTable; the work that keeps the arrays aligned with the tabs (insert,
// delete, move) lives here so it can be tested without a window.

#include <QByteArray>
#include <QString>
#include <array>

namespace vexmora::editor {

inline constexpr int kMaxPages = 2048;
// A page holds at most this many bytes, the size of a converter work buffer.
inline constexpr int kMaxPageBytes = 1048576;
// The status text of a command refused because the page would outgrow kMaxPageBytes.
inline QString pageSizeLimitMessage() {
    return QStringLiteral(" ページの大きさの上限（%1バイト）を超えるため実行できません").arg(kMaxPageBytes);
}

// Told of every insert, remove and move of entries, so that per-page state kept beside the table
// (the bookmarks) travels with its page. The arguments are those of the table's own call.
class PageListener {
  public:
    virtual ~PageListener() = default;
    virtual void pageInserted(int at, int count) = 0;
    virtual void pageRemoved(int at, int count) = 0;
    virtual void pageMoved(int from, int to) = 0;
};

struct PageTable {
    std::array<QString, kMaxPages> pagePath;
    std::array<QString, kMaxPages> pageBackupPath;
    std::array<QString, kMaxPages> pageSmfPath;
    std::array<QString, kMaxPages> pageExtension;
    std::array<QByteArray, kMaxPages> pageText; // CP932 bytes, CRLF line ends
    std::array<unsigned char, kMaxPages> pageModified{};
    std::array<int, kMaxPages> pageSelStart{};
    std::array<int, kMaxPages> pageSelLength{};
    std::array<int, kMaxPages> pageFileAttributes{};
    std::array<int, kMaxPages> pageLineCount{};
    std::array<int, kMaxPages> pageTopLine{};
    std::array<QByteArray, kMaxPages> pageIndent;
    std::array<int, kMaxPages> pageVScroll{};
    std::array<int, kMaxPages> pageHScroll{};

    // Runs f on each of the arrays above: an operation on whole entries names them only here.
    template <typename F> void forEachColumn(F &&f) {
        f(pagePath);
        f(pageBackupPath);
        f(pageSmfPath);
        f(pageExtension);
        f(pageText);
        f(pageModified);
        f(pageSelStart);
        f(pageSelLength);
        f(pageFileAttributes);
        f(pageLineCount);
        f(pageTopLine);
        f(pageIndent);
        f(pageVScroll);
        f(pageHScroll);
    }

    // Entry `to` takes every array's entry `from`.
    void copyEntry(int from, int to);
    // Gives entry i the state of a freshly inserted page.
    void resetEntry(int i);
    // Makes room at `at` for a page count of `count` (count < kMaxPages): entries at..count-1 move
    // one place up, then `at` is reset.
    void insertAt(int at, int count);
    // Removes entry `at` of `count` pages: entries above it move one place down; the vacated last
    // entry is emptied.
    void removeAt(int at, int count);
    // Moves entry `from` to `to`, the entries between shifting by one.
    void move(int from, int to);

    PageListener *listener = nullptr;
};

} // namespace vexmora::editor
