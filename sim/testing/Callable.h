#pragma once
// A callable kept by a table row or a test's helper: std::function's behaviour (copyable, empty or not,
// calling an empty one throws std::bad_function_call, and the same allocations: a small trivially
// copyable callable is kept in place, any other on the heap), for a fraction of the code. Every lambda a
// row writes is kept in one: std::function instantiates about ten functions for each, this one the call
// alone (and, for a callable kept on the heap, its copy and its destruction), which is most of what the
// tests' tables cost to compile.
//
// Free of GoogleTest: the fuzz targets build the hostile-reply rows with it.

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace kxcall {

template <class Signature>
class Callable;

template <class R, class... Args>
class Callable<R(Args...)> {
    union Storage {
        void* heap;
        alignas(void*) unsigned char local[2 * sizeof(void*)];
    };
    // Kept in place where std::function keeps it (libstdc++: trivially copyable, two pointers' size).
    template <class F>
    static constexpr bool kLocal =
        std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(Storage) && alignof(F) <= alignof(Storage);

    struct Kind {
        R (*call)(Storage&, Args&&...);
        void (*copy)(Storage& to, const Storage& from);  // null: a byte copy
        void (*destroy)(Storage&);                        // null: nothing to do
    };

    template <class F>
    static F& target(Storage& s) {
        if constexpr (kLocal<F>) {
            return *std::launder(reinterpret_cast<F*>(s.local));
        } else {
            return *static_cast<F*>(s.heap);
        }
    }
    template <class F>
    static R call(Storage& s, Args&&... args) {
        if constexpr (std::is_void_v<R>) {
            std::invoke(target<F>(s), std::forward<Args>(args)...);
        } else {
            return std::invoke(target<F>(s), std::forward<Args>(args)...);
        }
    }
    template <class F>
    static void copy(Storage& to, const Storage& from) {
        to.heap = new F(*static_cast<const F*>(from.heap));
    }
    template <class F>
    static void destroy(Storage& s) {
        delete static_cast<F*>(s.heap);
    }
    template <class F>
    static constexpr Kind kKind = kLocal<F> ? Kind{&call<F>, nullptr, nullptr} : Kind{&call<F>, &copy<F>, &destroy<F>};

public:
    Callable() noexcept = default;
    Callable(std::nullptr_t) noexcept {}  // NOLINT: as std::function

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Callable> && std::is_invocable_r_v<R, D&, Args...>>>
    Callable(F&& f) {  // NOLINT: as std::function, from any callable
        if constexpr (std::is_pointer_v<std::remove_cvref_t<F>> || std::is_member_pointer_v<std::remove_cvref_t<F>>) {
            if (f == nullptr) {
                return;
            }
        }
        if constexpr (kLocal<D>) {
            ::new (static_cast<void*>(m_storage.local)) D(std::forward<F>(f));
        } else {
            m_storage.heap = new D(std::forward<F>(f));
        }
        m_kind = &kKind<D>;
    }

    Callable(const Callable& other) : m_kind(other.m_kind) {
        if (m_kind != nullptr && m_kind->copy != nullptr) {
            m_kind->copy(m_storage, other.m_storage);
        } else {
            std::memcpy(&m_storage, &other.m_storage, sizeof m_storage);
        }
    }
    Callable(Callable&& other) noexcept : m_storage(other.m_storage), m_kind(std::exchange(other.m_kind, nullptr)) {}
    Callable& operator=(Callable other) noexcept {
        std::swap(m_storage, other.m_storage);
        std::swap(m_kind, other.m_kind);
        return *this;
    }
    ~Callable() {
        if (m_kind != nullptr && m_kind->destroy != nullptr) {
            m_kind->destroy(m_storage);
        }
    }

    explicit operator bool() const noexcept { return m_kind != nullptr; }

    R operator()(Args... args) const {
        if (m_kind == nullptr) {
            throw std::bad_function_call();
        }
        return m_kind->call(m_storage, std::forward<Args>(args)...);
    }

private:
    mutable Storage m_storage{};
    const Kind* m_kind = nullptr;
};

}  // namespace kxcall
