// Helpers shared by the host-engine tests: fixtures that check every test
// leaves no engine value alive and no engine fault behind, the sites and fault
// texts the engine log shows, and standard error's failure reports.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "binding/report.hpp"
#include "src/char/qx_object_methods.hpp"
#include "src/log_positions.hpp"
#include "src/utils/fixed_math_methods.hpp"
#include "tests/host/sim/engine.hpp"

namespace qx::host {

using namespace qx::sim;

// A fresh engine per test. At the end the remaining instances are destroyed
// and the library terminated; then no fault may be recorded, no engine object
// may keep a reference of the library, and once the engine is gone no engine
// value made during the test may be left alive (the tests' own tables of
// values live longer, hence the count from the start).
class HostTest : public ::testing::Test {
protected:
    Engine& engine() { return *engine_; }

    void TearDown() override {
        engine_->clear_hooks();
        for (const std::string& fault : engine_->finish()) ADD_FAILURE() << "engine: " << fault;
        engine_.reset();
        EXPECT_EQ(live_values(), live_at_start_) << "engine values left alive";
    }

    std::vector<Print> errors() const {
        std::vector<Print> out;
        for (const Print& p : engine_->prints()) {
            if (p.kind == Print::error) out.push_back(p);
        }
        return out;
    }

private:
    LiveCounts live_at_start_ = live_values();
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
};

// The library loaded into an engine of version 3.5.1, both classes registered
// and nothing printed.
class StartedTest : public HostTest {
protected:
    void SetUp() override {
        engine().start();
        ASSERT_EQ(engine().prints(), std::vector<Print>{});
        ASSERT_NE(engine().find_class("QxObject"), nullptr);
        ASSERT_NE(engine().find_class("FixedMath"), nullptr);
    }

    // Calls and returns what the call printed; the engine log is emptied first.
    Value call(Object* instance, std::string_view method, const std::vector<Value>& args = {}) {
        engine().clear_prints();
        return engine().call(instance, method, args);
    }
};

// --- Sites -----------------------------------------------------------------

struct Site {
    std::string file;
    std::string function;
    int line;
};

inline std::string file_of(std::string_view class_name) {
    return class_name == "QxObject" ? log_positions::qx_object_file
                                    : log_positions::fixed_math_file;
}
// The line a method's reports carry, from the class's method table: the
// tables hold the frozen numbers, the tests name the method.
inline int method_line(std::string_view class_name, std::string_view method) {
    int line = -1;
    const auto find = [&](const auto& table) {
        std::apply([&](const auto&... row) { ((row.name == method ? line = row.line : 0), ...); },
                   table);
    };
    if (class_name == "QxObject") {
        find(qx_object_methods);
    } else {
        find(fixed_math_methods);
    }
    EXPECT_NE(line, -1) << class_name << " has no method " << method;
    return line;
}
inline Site method_site(std::string_view class_name, std::string_view method) {
    return {file_of(class_name), std::string(class_name) + " :: " + std::string(method),
            method_line(class_name, method)};
}
// A refused call prints at its method's line with the function text "<unset>".
inline Site refusal_site(std::string_view class_name, std::string_view method) {
    return {file_of(class_name), "<unset>", method_line(class_name, method)};
}
inline Site site_of(const binding::Site& site) {
    return {site.file, site.function, static_cast<int>(site.line)};
}
inline const Site default_site = site_of(binding::default_site);
inline const Site startup_site = site_of(binding::startup_site);

inline Print error_at(const Site& site, std::string description) {
    return {Print::error, std::move(description), site.function, site.file, site.line};
}

inline ::testing::AssertionResult at_site(const Print& print, const Site& site) {
    if (print.file == site.file && print.function == site.function && print.line == site.line) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "print at (\"" << print.file << "\", \"" << print.function << "\", " << print.line
           << "), expected (\"" << site.file << "\", \"" << site.function << "\", " << site.line
           << ")";
}

// --- Argument fault texts ---------------------------------------------------

// The library's words for the engine value types in argument faults.
inline constexpr const char* word_nil = "Nil";
inline constexpr const char* word_bool = "Bool";
inline constexpr const char* word_int = "I64";
inline constexpr const char* word_real = "F64";
inline constexpr const char* word_string = "GodotString";

inline std::string value_text(std::string_view word, std::string_view engine_text) {
    return std::string(word) + "(" + std::string(engine_text) + ")";
}

inline std::string missing_text(std::string_view name, int position) {
    return "missing non-optional parameter `" + std::string(name) + "` (#" +
           std::to_string(position) + ")";
}

inline std::string convert_text(std::string_view name, int position, std::string_view value,
                                std::string_view label, std::string_view expected,
                                std::string_view given) {
    return "cannot convert argument `" + std::string(name) + "` (#" + std::to_string(position) +
           ", " + std::string(value) + ") to \"" + std::string(label) +
           "\": invalid variant type: expected " + std::string(expected) + ", got " +
           std::string(given) + " (non-primitive types may impose structural checks)";
}

inline std::string excessive_text(const std::vector<std::string>& values) {
    if (values.size() == 1) return "an excessive argument is given: " + values[0];
    std::string list;
    for (const std::string& v : values) list += (list.empty() ? "" : ", ") + v;
    return std::to_string(values.size()) + " excessive arguments are given: [" + list + "]";
}

// --- Refused access -----------------------------------------------------------

inline const std::string wrong_thread_words = "accessing from the wrong thread, expected ";

// Two prints at the refusal site; the first names the wrong thread with two
// different identities.
inline ::testing::AssertionResult wrong_thread_refusal(const std::vector<Print>& prints,
                                                       const Site& site) {
    if (prints.size() != 2) {
        return ::testing::AssertionFailure() << prints.size() << " prints, expected 2";
    }
    for (const Print& p : prints) {
        if (auto r = at_site(p, site); !r) return r;
        if (p.kind != Print::error) return ::testing::AssertionFailure() << "not an error print";
    }
    const std::string& d = prints[0].description;
    const std::size_t at = d.find(wrong_thread_words);
    const std::size_t found = d.find(" found ", at);
    if (at == std::string::npos || found == std::string::npos) {
        return ::testing::AssertionFailure() << "not a wrong-thread text: " << d;
    }
    const std::string expected =
        d.substr(at + wrong_thread_words.size(), found - at - wrong_thread_words.size());
    const std::string actual = d.substr(found + 7);
    if (expected.empty() || actual.empty() || expected == actual) {
        return ::testing::AssertionFailure() << "thread identities not told apart: " << d;
    }
    return ::testing::AssertionSuccess();
}

// Runs `body` on a thread of its own and waits for it.
inline void on_other_thread(const std::function<void()>& body) {
    std::thread thread(body);
    thread.join();
}

// A thread that stays alive between tasks, so that an instance it creates can
// be used and destroyed on its own thread.
class Worker {
public:
    Worker() : thread_([this] { loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_all();
        thread_.join();
    }
    // Runs the task on the worker and waits for it.
    void run(const std::function<void()>& task) {
        std::unique_lock lock(mutex_);
        task_ = &task;
        ready_.notify_all();
        ready_.wait(lock, [&] { return task_ == nullptr; });
    }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [&] { return done_ || task_ != nullptr; });
            if (task_ == nullptr) return;
            const std::function<void()>* task = task_;
            lock.unlock();
            (*task)();
            lock.lock();
            task_ = nullptr;
            ready_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    const std::function<void()>* task_ = nullptr;
    bool done_ = false;
    std::thread thread_;
};

// Runs `inner` right after every call of `function` that the library makes
// while `outer` runs (not inside `inner` itself): a call that re-enters the
// library from inside another call.
inline void reenter(Engine& engine, std::string_view function, const std::function<void()>& outer,
                    const std::function<void()>& inner) {
    bool inside = false;
    std::function<void()> hook;
    hook = [&] {
        if (!inside) {
            inside = true;
            inner();
            inside = false;
        }
        engine.after_next_call(function, hook);
    };
    engine.after_next_call(function, hook);
    outer();
    engine.clear_hooks();
}

// --- Standard error -------------------------------------------------------------

// A failure position as the report on standard error writes it.
inline std::string location_text(const Location& where) {
    return std::string(where.file) + ":" + std::to_string(where.line) + ":" +
           std::to_string(where.column);
}

// Whether standard error holds the failure report
//   thread '<name>' panicked at '<message...>', <location>
// whose message starts with `message_start`.
inline ::testing::AssertionResult has_panic(const std::string& text, std::string_view message_start,
                                            std::string_view location) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Cut from both ends, since the message itself may hold quotes.
        const std::string head = "thread '";
        const std::string middle = "' panicked at '";
        const std::size_t name_end = line.find(middle);
        const std::size_t message_end = line.rfind("', ");
        if (!line.starts_with(head) || name_end == std::string::npos || name_end <= head.size() ||
            message_end == std::string::npos || message_end < name_end + middle.size()) {
            continue;
        }
        const std::size_t message_at = name_end + middle.size();
        const std::string message = line.substr(message_at, message_end - message_at);
        if (message.starts_with(message_start) && line.substr(message_end + 3) == location) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure()
           << "no failure report '" << message_start << "...' at " << location << " in: " << text;
}

}  // namespace qx::host
