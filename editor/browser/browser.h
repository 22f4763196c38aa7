#pragma once
// A browser control as the editor's windows use it. The browser engine (a process of its own, a
// graphics stack, a hundred libraries) lives in a library of its own, loaded when a window first
// needs a browser: the editor starts without it, and most sessions never load it.
//
// The interface is plain C++ so that both sides compile it alone: no meta-object, no symbol of
// the program that the library would have to find.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace vexmora::editor {

struct BrowserSettings {
    bool scripts = true;
    // What a page may load besides its own address: `page` is the page shown, `request` what it
    // asks for, `read` true when a script reads the content itself, `frame` for a frame or an
    // embedded object. Empty: everything.
    std::function<bool(const QUrl &page, const QUrl &request, bool read, bool frame)> mayLoad;
    // Whether a link or an address is followed in this browser. Empty: every one.
    std::function<bool(const QUrl &url, bool mainFrame)> mayNavigate;
    // A load of `url` started, and how it ended (`error` says why it failed).
    std::function<void(const QUrl &url)> loadStarted;
    std::function<void(const QUrl &url, bool ok, const QString &error)> loadFinished;
};

class Browser {
  public:
    virtual ~Browser() = default;
    // The control itself, to be placed in a window (the window takes ownership).
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;
};

// The library's one entry point: a new browser in a private profile that keeps nothing on disk.
// The Browser object is deleted with its widget.
using MakeBrowserFunction = Browser *(*)(QWidget *parent, const BrowserSettings &settings);
inline constexpr const char *kMakeBrowserSymbol = "vexmora_make_browser";

} // namespace vexmora::editor
