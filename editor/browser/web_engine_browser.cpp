// The browser library: Qt WebEngine behind the Browser interface. Only the editor's web preview
// and help-page window load it, on first use.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "browser.h"

// The engine's own set-up step: the drawing context that its pages share with the windows. A
// program that links the engine gets it before its application object exists; a library loaded
// later runs it itself. (Asking for shared contexts when the editor starts would load the GL
// driver into every session, preview or not.)
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace vexmora::editor {

namespace {

class RequestGuard : public QWebEngineUrlRequestInterceptor {
  public:
    RequestGuard(const BrowserSettings &settings, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), mayLoad_(settings.mayLoad) {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override {
        const auto type = info.resourceType();
        if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const bool read = type == QWebEngineUrlRequestInfo::ResourceTypeXhr;
        const bool frame = type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame ||
                           type == QWebEngineUrlRequestInfo::ResourceTypeObject;
        if (!mayLoad_(info.firstPartyUrl(), info.requestUrl(), read, frame))
            info.block(true);
    }

  private:
    std::function<bool(const QUrl &, const QUrl &, bool, bool)> mayLoad_;
};

class Page : public QWebEnginePage {
  public:
    Page(QWebEngineProfile *profile, const BrowserSettings &settings, QObject *parent)
        : QWebEnginePage(profile, parent), mayNavigate_(settings.mayNavigate) {}

  protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
        Q_UNUSED(type);
        return !mayNavigate_ || mayNavigate_(url, isMainFrame);
    }

  private:
    std::function<bool(const QUrl &, bool)> mayNavigate_;
};

class WebEngineBrowser : public QWidget, public Browser {
  public:
    WebEngineBrowser(QWidget *parent, const BrowserSettings &settings) : QWidget(parent) {
        // A profile of its own that keeps nothing on disk: no cookies, cache or permissions
        // shared with any other browser of the editor.
        profile_ = new QWebEngineProfile(this);
        if (settings.mayLoad)
            profile_->setUrlRequestInterceptor(new RequestGuard(settings, profile_));
        view_ = new QWebEngineView(this);
        auto *page = new Page(profile_, settings, view_);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.scripts);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        view_->setPage(page);
        auto started = settings.loadStarted;
        auto finished = settings.loadFinished;
        connect(page, &QWebEnginePage::loadingChanged, this,
                [started, finished](const QWebEngineLoadingInfo &info) {
                    switch (info.status()) {
                    case QWebEngineLoadingInfo::LoadStartedStatus:
                        if (started)
                            started(info.url());
                        break;
                    case QWebEngineLoadingInfo::LoadSucceededStatus:
                        if (finished)
                            finished(info.url(), true, QString());
                        break;
                    case QWebEngineLoadingInfo::LoadStoppedStatus:
                    case QWebEngineLoadingInfo::LoadFailedStatus:
                        if (finished)
                            finished(info.url(), false, info.errorString());
                        break;
                    }
                });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        setFocusProxy(view_);
    }
    ~WebEngineBrowser() override {
        // The page goes before its profile.
        delete view_;
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { view_->setUrl(url); }
    void setHtml(const QString &html) override { view_->setHtml(html); }
    void back() override { view_->back(); }
    void forward() override { view_->forward(); }
    void stop() override { view_->stop(); }
    void reload() override { view_->reload(); }
    QString title() const override { return view_->title(); }
    QUrl url() const override { return view_->url(); }

  private:
    QWebEngineProfile *profile_ = nullptr;
    QWebEngineView *view_ = nullptr;
};

} // namespace

} // namespace vexmora::editor

extern "C" __attribute__((visibility("default"))) vexmora::editor::Browser *
vexmora_make_browser(QWidget *parent, const vexmora::editor::BrowserSettings &settings) {
    static const bool ready = [] {
        QtWebEngineCore::initialize();
        return true;
    }();
    Q_UNUSED(ready);
    return new vexmora::editor::WebEngineBrowser(parent, settings);
}
