// coro.h: the one place that knows where the coroutine library lives. g++ 12 ships <coroutine>;
// the web toolchain's libc++ 13 has only <experimental/coroutine>.
#pragma once
#if __has_include(<coroutine>) && !defined(TALLORDER_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace eng::co
#else
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace eng::co
#endif
