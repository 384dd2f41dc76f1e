/*
 * Writes a string in its stream form (16-bit length, the bytes, then a 0 byte) and refuses any
 * string longer than 65535 bytes.
 */
#include "report/FR_UtilsStream.h"

#include <cstdint>

#include "platform/runtime/Exceptions.h"

void StreamWriteStr(TStream* Stream, const AnsiString& Text) {
  if (Text.size() > 0xFFFF) throw EWriteError("String too long for the report stream");
  const uint16_t length = uint16_t(Text.size());
  const uint8_t end = 0;
  Stream->WriteBuffer(&length, 2);
  if (length) Stream->WriteBuffer(Text.data(), length);
  Stream->WriteBuffer(&end, 1);
}
