#!/usr/bin/env bash
# Every text the platform marks for its message catalogue has a translation in each po/*.po: the
# texts given to UiText, UiTextId and PlatformText (the print spooler's too), a dialog's caption (NewDialogForm) and its OK
# caption (DlgButtons); and the texts of the report engine's windows, which the program translates
# through the same catalogue (WindowText in its string table).  A text marked in the code but
# missing from a catalogue fails, naming it.
# Usage: catalogue_complete.sh <source folder> <scratch folder>
set -euo pipefail
src="$1"
pot="$2/platform-texts.pot"
mkdir -p "$2"
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=UiText --keyword=UiTextId \
  --keyword=PlatformText:1 --keyword=NewDialogForm:1 --keyword=DlgButtons:2 --keyword=WindowText:2 \
  --omit-header -o "$pot" \
  "$src"/platform/ui/*.cpp "$src"/platform/ui/*.h "$src"/platform/runtime/*.cpp "$src"/platform/os/print/*.cpp \
  "$src"/report/FR_StrTab.cpp
test -s "$pot"
status=0
for po in "$src"/po/*.po; do
  # Texts of the catalogue that the code no longer marks are no fault here.
  msgcmp "$po" "$pot" 2> >(grep -v "this message is not used" >&2) || status=1
done
exit $status
