// event.h: a multicast callback list, the building block of the game's event bus.
//
// Handlers run in the order they were added, synchronously inside Raise. A handler bound to an
// object is identified by (object, member function), so the same pair can be removed again; adding
// it twice makes it run twice. A handler removed during a raise is not called afterwards, and one
// added during a raise first runs at the next raise. Removing takes the most recent match.
#pragma once
#include <array>
#include <cstring>
#include <deque>
#include <functional>

template <class... Args>
class Event {
public:
    // Adds obj->method as a handler.
    template <class T>
    void Add(T* obj, void (T::*method)(Args...)) {
        entries_.push_back(Entry{obj, KeyOf(method), [obj, method](Args... a) { (obj->*method)(a...); }, true});
    }
    // Removes the last handler added for obj->method; nothing when it is not there.
    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        RemoveKey(obj, KeyOf(method));
    }
    // Adds a free handler identified by a key of the caller's choice.
    void Add(const void* key, std::function<void(Args...)> fn) {
        entries_.push_back(Entry{key, MethodKey{}, std::move(fn), true});
    }
    void Remove(const void* key) { RemoveKey(key, MethodKey{}); }

    void Raise(Args... args) {
        ++raising_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i)
            if (entries_[i].live) entries_[i].fn(args...);
        if (--raising_ == 0 && dead_) {
            std::erase_if(entries_, [](const Entry& e) { return !e.live; });
            dead_ = false;
        }
    }

    size_t HandlerCount() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += e.live ? 1 : 0;
        return n;
    }
    void Clear() {
        if (raising_) {
            for (Entry& e : entries_) e.live = false;
            dead_ = true;
        } else {
            entries_.clear();
        }
    }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey), "member function pointer too large");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    void RemoveKey(const void* owner, const MethodKey& key) {
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (!e.live || e.owner != owner || e.method != key) continue;
            if (raising_) {
                e.live = false;
                dead_ = true;
            } else {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }
    struct Entry {
        const void* owner;
        MethodKey method;
        std::function<void(Args...)> fn;
        bool live;
    };
    // A deque keeps every entry in place when a handler adds another during a raise.
    std::deque<Entry> entries_;
    int raising_ = 0;
    bool dead_ = false;
};
