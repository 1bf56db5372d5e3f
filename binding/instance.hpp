// The per-instance cell that keeps a script instance's class value, the
// thread that made it and the access under way. The engine's instance and
// every call under way each hold a share of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "binding/report.hpp"

namespace qx::binding {

enum class Access { shared, exclusive };

// Written only when an access is refused, so a call that is granted spends
// nothing on it: no member has a default value.
struct AccessError {
    enum Kind { wrong_thread, conflict } kind;
    std::uint64_t expected_thread;
    std::uint64_t found_thread;

    std::string text() const {
        if (kind == wrong_thread) {
            return "accessing from the wrong thread, expected " + thread_id_text(expected_thread) +
                   " found " + thread_id_text(found_thread);
        }
        return "failed to get a reference to the instance state: a reference already exists, "
               "most likely because of a re-entrant call (a method of the library called into a "
               "script that called a method of the same object again)";
    }
};

template <typename T>
class InstanceCell {
public:
    explicit InstanceCell(T value) : value_(std::move(value)), creator_(current_thread_id()) {}

    // Takes the given access, or tells why not; never waits. The thread test
    // comes first, whatever the access state.
    bool try_access(Access kind, AccessError& error) noexcept {
        const std::uint64_t caller = current_thread_id();
        if (caller != creator_) {
            error = {AccessError::wrong_thread, creator_, caller};
            return false;
        }
        if (kind == Access::shared) {
            if (state_ < 0) {
                error = {AccessError::conflict, 0, 0};
                return false;
            }
            ++state_;
        } else {
            if (state_ != 0) {
                error = {AccessError::conflict, 0, 0};
                return false;
            }
            state_ = -1;
        }
        return true;
    }

    void end_access(Access kind) noexcept {
        if (kind == Access::shared) {
            --state_;
        } else {
            state_ = 0;
        }
    }

    T& value() noexcept { return value_; }

    void retain() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }

    // Drops one share; the last one releases the cell and its class value.
    // Our class values are plain data, so this is safe on any thread,
    // including one other than the creating thread.
    void release() noexcept {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

private:
    ~InstanceCell() = default;

    T value_;
    const std::uint64_t creator_;
    // Only the creating thread reads or writes it (the thread test precedes
    // every change): 0 none, n > 0 shared by n calls, -1 exclusive.
    int state_ = 0;
    std::atomic<std::uint32_t> refs_{1};  // the engine's share
};

// A call's share of a cell, held for the call's whole length: whatever the
// call does before its access (the method entry reads its arguments), the
// cell outlives it, even when the engine lets go of the instance meanwhile.
template <typename T>
class CellShare {
public:
    explicit CellShare(InstanceCell<T>* cell) noexcept : cell_(cell) { cell_->retain(); }
    CellShare(const CellShare&) = delete;
    CellShare& operator=(const CellShare&) = delete;
    ~CellShare() { cell_->release(); }

    InstanceCell<T>& cell() const noexcept { return *cell_; }

private:
    InstanceCell<T>* cell_;
};

// An access taken; it ends when this goes, also on the way out of a failure.
template <typename T>
class AccessHold {
public:
    AccessHold(InstanceCell<T>& cell, Access kind) noexcept : cell_(&cell), kind_(kind) {}
    AccessHold(const AccessHold&) = delete;
    AccessHold& operator=(const AccessHold&) = delete;
    ~AccessHold() { cell_->end_access(kind_); }

    T& value() const noexcept { return cell_->value(); }

private:
    InstanceCell<T>* cell_;
    Access kind_;
};

// The one road from a call to an instance's value. With the share taken (the
// caller holds it), the access is tried without waiting. Refused, the call
// ends with refused(error): what a refusal prints or raises is the caller's.
// Granted, body(value) runs with the access held (the value is const under
// shared access) and gives the call's result, converted to what the engine
// takes while the access still holds; the access ends as the body returns or
// a failure leaves it, before the caller lets its share go.
template <Access kind, typename T, typename Refused, typename Body>
decltype(auto) with_access(const CellShare<T>& share, Refused&& refused, Body&& body) {
    using Value = std::conditional_t<kind == Access::shared, const T, T>;
    InstanceCell<T>& cell = share.cell();
    AccessError refusal;
    if (!cell.try_access(kind, refusal)) {
        return std::forward<Refused>(refused)(std::as_const(refusal));
    }
    const AccessHold<T> hold(cell, kind);
    Value& value = hold.value();
    return std::forward<Body>(body)(value);
}

}  // namespace qx::binding
