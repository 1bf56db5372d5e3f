// Reports to the engine log and to standard error, and the sites they name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fixedpoint/failure.hpp"

namespace qx::binding {

// The place an engine log line names: file text, function text, line.
struct Site {
    const char* file;
    const char* function;
    std::uint32_t line;
};

// The two sites below are fixed parts of the log format, like the failure
// positions of the script classes (src/log_positions.hpp): not places in
// this project's files, they stay as they are whatever the code around them
// looks like.
inline constexpr const char* unset_text = "<unset>";
inline constexpr Site default_site{unset_text, unset_text, 0};
// Every start-up report names file "src\\lib", line 16.
inline constexpr std::uint32_t startup_line = 16;
inline constexpr Site startup_site{"src\\lib", unset_text, startup_line};

// The sites of the binding layer's own reports: the create and destroy
// callbacks and the property accessors. Their texts are frozen like the two
// sites above: the file and lines where these reports were first written,
// kept as they are wherever the code that prints them moves.
namespace binding_sites {
inline constexpr const char* file = "binding/class.hpp";
inline constexpr Site missing_data{file, unset_text, 107};
inline constexpr Site missing_owner{file, unset_text, 111};
inline constexpr Site getter_refused{file, unset_text, 125};
inline constexpr Site wrong_property_type{file, unset_text, 147};
inline constexpr Site setter_refused{file, unset_text, 156};
inline constexpr Site null_owner{file, unset_text, 181};
inline constexpr Site incompatible_owner{file, unset_text, 185};
inline constexpr Site constructor_failed{file, unset_text, 196};
inline constexpr Site null_instance_data{file, unset_text, 208};
}  // namespace binding_sites

// The engine's error and warning prints; the message is passed as text,
// never as a format.
void print_error(const Site& site, const char* message) noexcept;
void print_error(const Site& site, const std::string& message) noexcept;
void print_warning(const Site& site, const char* message) noexcept;

// The platform's failure report on standard error:
//   thread '<name>' panicked at '<message>', <file>:<line>:<column>
void report_failure(std::string_view message, const Location& where) noexcept;
// The same for whatever a guard caught: a Failure gives its own message and
// location, anything else a generic text at `where`.
void report_caught(const Location& where) noexcept;

// A small number per thread, handed out in order of first use; written
// "ThreadId(<n>)".
std::uint64_t current_thread_id() noexcept;
std::string thread_id_text(std::uint64_t id);

}  // namespace qx::binding
