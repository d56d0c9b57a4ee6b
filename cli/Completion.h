#pragma once

// The completion scripts of lineseek-cli for bash, zsh and fish, made from its option table,
// so that a shell offers exactly the options --help tells.

#include <string>
#include <string_view>

namespace lineseek::cli {

// The script for SHELL ("bash", "zsh" or "fish"); empty for any other name.
std::string CompletionScript(std::string_view shell);

} // namespace lineseek::cli
