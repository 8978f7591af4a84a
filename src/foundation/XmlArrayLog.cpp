/*
 * Writes the warning for an array whose Size attribute disagrees with its item count.
 */
#include "foundation/SerializableArray.h"

#include "platform/log/Loging.h"

namespace vt::detail {

void LogArraySizeMismatch(int declared, int present, const std::string& where) {
  // The last number is the smaller count, at least 0: Size 5 with 3 items gives 3, Size -2 gives
  // 0.
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CSerializableArray::DeSerialize",
         "<%s> says Size=\"%d\" but holds %d item element(s); %d item(s) are read", where.c_str(),
         declared, present, declared < 0 ? 0 : (declared < present ? declared : present));
}

} // namespace vt::detail
