#pragma once
// A dialog's buttons carry an int id, and their listener is a plain function
// of that int: the dialogs are numbered, and the listener finds its dialog by
// number. A pointer never travels through the int. Taking a dialog out by
// its number also makes its answer a single one: a second click that reaches
// a listener in the same frame finds nothing.
#include <cstdint>
#include <utility>
#include <vector>

template <class Dialog>
class DialogIds {
public:
    static int32_t Add(Dialog* dialog) {
        const int32_t id = ++LastId();
        Table().emplace_back(id, dialog);
        return id;
    }
    // The dialog of that number, no longer listed; null when none is.
    static Dialog* Take(int32_t id) {
        auto& table = Table();
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (it->first == id) {
                Dialog* dialog = it->second;
                table.erase(it);
                return dialog;
            }
        }
        return nullptr;
    }
    static void Remove(int32_t id) { Take(id); }
    static size_t Count() { return Table().size(); }

private:
    static std::vector<std::pair<int32_t, Dialog*>>& Table() {
        static std::vector<std::pair<int32_t, Dialog*>> table;
        return table;
    }
    static int32_t& LastId() {
        static int32_t last = 0;
        return last;
    }
};
