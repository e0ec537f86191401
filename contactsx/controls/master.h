// What both contact controls are to their widgets: the comparison, key notices and
// translator a widget asks its owner for, and the owner's model containers (loaded
// contacts, calls, custom menu items, chats, the user's profile). Widgets hold a pointer
// to this and nothing more of their owner.
//
// Threads: the host's user-interface thread only.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "contactsx/model/handle_list.h"
#include "contactsx/model/model_objects.h"
#include "contactsx/model/string_translator.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

class IMaster {
public:
    // The order of two contacts (rows' item data) for a column.
    virtual int CompareUsers(const Obj::CUser* first, const Obj::CUser* second, int column) = 0;
    virtual void OnEnterKey(int selected_rows) = 0;
    virtual void OnEscapeKey(int selected_rows) = 0;
    virtual IStringTranslator& GetTranslator() = 0;

    // The loaded contact a row's item data names, or null; through an index.
    const Obj::CUser* LoadedUser(const void* item) const {
        const auto* user = static_cast<const Obj::CUser*>(item);
        return loaded_.count(user) ? user : nullptr;
    }
    // The loaded contacts, in the client's order.
    const THandleList<Obj::CUser>& Users() const noexcept { return users_; }

protected:
    IMaster() = default;
    ~IMaster() {
        profile_.reset();
        chats_.Clear();
        custom_items_.clear();
        calls_.Clear();
        loaded_.clear();
        users_.Clear();
    }

    // The contacts become exactly these, in this order.
    void AssignUsers(THandleList<Obj::CUser>::Items users) {
        users_.Assign(std::move(users));
        loaded_.clear();
        loaded_.reserve(users_.size());
        for (const auto& user : users_) loaded_.insert(user.get());
    }

    // The chat notifications, one body for both controls: (chat name, property, value).
    void ChatReported(const std::vector<std::wstring>& words) {
        if (words.size() < 3) return;
        auto chat = chats_.Find(words[0]);
        if (!chat) {
            chat = MakeRef<Obj::CChat>();
            chat->Set(Words::HANDLE, words[0]);
            chats_.Append(chat);
        }
        chat->Set(words[1], words[2]);
    }
    void ChatProperty(const std::vector<std::wstring>& words) {
        if (words.size() < 3) return;
        if (const auto chat = chats_.Find(words[0])) chat->Set(words[1], words[2]);
    }

    THandleList<Obj::CUser> users_;
    THandleList<Obj::CCall> calls_;
    std::vector<Obj::CustomMenuItemRef> custom_items_;
    THandleList<Obj::CChat> chats_;
    Obj::ProfileRef profile_;

private:
    std::unordered_set<const Obj::CUser*> loaded_;
};

}  // namespace TCX
