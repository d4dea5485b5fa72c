// The record file calls of the library's C interface let no exception out: a failure is a result.
#pragma once

namespace kvplay::record {

template <typename Result, typename Call>
Result guarded(Result failure, Call call) noexcept {
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

}  // namespace kvplay::record
