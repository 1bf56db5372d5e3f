#include "binding/report.hpp"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "binding/api.hpp"

namespace qx::binding {

void print_error(const Site& site, const char* message) noexcept {
    api.print_error(message, site.function, site.file, static_cast<int>(site.line));
}

void print_error(const Site& site, const std::string& message) noexcept {
    print_error(site, message.c_str());
}

void print_warning(const Site& site, const char* message) noexcept {
    api.print_warning(message, site.function, site.file, static_cast<int>(site.line));
}

namespace {

// Linux gives every thread a name: one that nobody named carries the
// process's own short name (inherited from the thread that made it), which
// says nothing about the thread. Only a name set on purpose counts.
bool is_given_name(const char* name) noexcept {
    if (name[0] == '\0') return false;
    char process[16] = {};  // the kernel keeps 15 bytes of a thread's name
    std::snprintf(process, sizeof process, "%s", program_invocation_short_name);
    return std::strcmp(name, process) != 0;
}

}  // namespace

void report_failure(std::string_view message, const Location& where) noexcept {
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || !is_given_name(name)) {
        std::snprintf(name, sizeof name, "%s", "<unnamed>");
    }
    std::fprintf(stderr, "thread '%s' panicked at '%.*s', %s:%u:%u\n", name,
                 static_cast<int>(message.size()), message.data(), where.file, where.line,
                 where.column);
    std::fflush(stderr);
}

void report_caught(const Location& where) noexcept {
    try {
        throw;
    } catch (const Failure& failure) {
        report_failure(failure.message(), failure.where());
    } catch (const std::exception& e) {
        report_failure(e.what(), where);
    } catch (...) {
        report_failure("unknown failure", where);
    }
}

namespace {

std::atomic<std::uint64_t> next_thread_id{1};
// Zero until the thread first asks. Constant-initialised and in the static
// TLS block, so that the test every call makes reads one word, with no
// initialisation guard and no call to the TLS resolver.
thread_local std::uint64_t this_thread_id __attribute__((tls_model("initial-exec"))) = 0;

}  // namespace

std::uint64_t current_thread_id() noexcept {
    std::uint64_t id = this_thread_id;
    if (id == 0) [[unlikely]] {
        id = next_thread_id.fetch_add(1, std::memory_order_relaxed);
        this_thread_id = id;
    }
    return id;
}

std::string thread_id_text(std::uint64_t id) { return "ThreadId(" + std::to_string(id) + ")"; }

}  // namespace qx::binding
