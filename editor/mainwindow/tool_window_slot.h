#pragma once
// Where the main window keeps a tool window that is made when first reached. Most runs of the
// editor open few of its tool windows, and each costs its widgets, fonts and settings reads; a
// window is made the first time it is used (through -> or as a pointer), or at start when its
// settings ask for it to come up with the editor.

#include <QString>
#include <functional>

#include "settings_store.h"

namespace vexmora::editor {

template <typename T> class ToolWindowSlot {
  public:
    // `make` builds the window (once); `section` is the window's settings section in `ini`. A
    // window stored as visible is made now, so that it comes up with the editor.
    void setUp(const SettingsStore &ini, const QString &section, std::function<T *()> make) {
        section_ = section;
        make_ = std::move(make);
        if (ini.ReadBool(section, QStringLiteral("Visible"), false))
            get();
    }
    // The window, made now if it was not yet.
    T *get() const {
        if (!window_)
            window_ = make_();
        return window_;
    }
    T *operator->() const { return get(); }
    operator T *() const { return get(); }
    // The window if it has been made; null otherwise (and nothing is made).
    T *made() const { return window_; }
    const QString &section() const { return section_; }

  private:
    std::function<T *()> make_;
    mutable T *window_ = nullptr;
    QString section_;
};

} // namespace vexmora::editor
