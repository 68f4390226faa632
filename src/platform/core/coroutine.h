#pragma once

// The coroutine library under one name, dd::coro: the standard header where the C++ library has it,
// the experimental one where that is all it has (the libc++ of the web build's Emscripten).
#if __has_include(<coroutine>)
#include <coroutine>
namespace dd {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace dd {
namespace coro = std::experimental;
}
#endif
