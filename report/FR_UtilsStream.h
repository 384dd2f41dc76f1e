// The stream form of a string in report files: a 16-bit length, the characters and one byte 0.
#pragma once

#include "platform/runtime/Streams.h"

// Raises EWriteError for a text longer than 65,535 characters, which the length cannot hold.
void StreamWriteStr(TStream* Stream, const AnsiString& Text);
