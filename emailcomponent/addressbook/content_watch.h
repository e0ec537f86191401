// How the objects that the address book indexes (contacts and their e-mail, country and
// phone-number lists, the phone numbers) tell who indexes them that their content
// changed, so an index re-reads only what changed.
//
// A watcher registers with a source through the in-process interface IContentWatch and
// stays registered while it holds a counted reference to the source; it unregisters before
// it lets the source go. A source that does not answer IContentWatch cannot be watched,
// and whoever indexes it reads it again on every look-up. Used on the sources' thread.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <vector>

namespace tec::addressbook {

// What changed: the values the contact is found by (names, ID, e-mail addresses), or its
// phone numbers and what they are cleaned with (its countries).
enum ContentChange : unsigned { kFieldsChanged = 1, kNumbersChanged = 2 };

class ContentWatcher {
public:
    // source is the IUnknown identity of the object that changed.
    virtual void content_changed(IUnknown* source, unsigned changes) = 0;

protected:
    ~ContentWatcher() = default;
};

}  // namespace tec::addressbook

// In-process only: not in the type library, never marshalled.
// {6b0f3c71-2a4e-4d5b-9c8e-1f7a52d3e904}
struct IContentWatch : public IUnknown {
    virtual void STDMETHODCALLTYPE watch(tec::addressbook::ContentWatcher* watcher) = 0;
    virtual void STDMETHODCALLTYPE unwatch(tec::addressbook::ContentWatcher* watcher) = 0;
};
__CRT_UUID_DECL(IContentWatch, 0x6b0f3c71, 0x2a4e, 0x4d5b, 0x9c, 0x8e, 0x1f, 0x7a, 0x52, 0xd3, 0xe9, 0x04)

namespace tec::addressbook {

// The watchers of one source; a watcher may register more than once and is told once per
// registration.
class ContentWatchers {
public:
    void add(ContentWatcher* watcher) { watchers_.push_back(watcher); }
    void remove(ContentWatcher* watcher) {
        auto it = std::find(watchers_.begin(), watchers_.end(), watcher);
        if (it != watchers_.end()) watchers_.erase(it);
    }
    void notify(IUnknown* source, unsigned changes) const {
        // A watcher may unregister while it is told.
        const std::vector<ContentWatcher*> snapshot = watchers_;
        for (ContentWatcher* w : snapshot) w->content_changed(source, changes);
    }
    bool empty() const { return watchers_.empty(); }

private:
    std::vector<ContentWatcher*> watchers_;
};

}  // namespace tec::addressbook
