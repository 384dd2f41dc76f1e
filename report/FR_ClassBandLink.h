// What a band view reaches of its run-time band while a report is built: the script's handle on
// the band.  The page build answers for its bands; tests put their own in place.
//
// Sections: the band link.
#pragma once

#include <cstdint>

#include "report/FR_Class.h"

// ============================================================================ the band link

class TfrBandLink {
 public:
  enum TGeometry { gLeft, gTop, gWidth, gHeight };
  enum TMove { mvFirst, mvNext, mvPrior };

  virtual ~TfrBandLink() = default;
  virtual int32_t GetGeometry(TfrBand* Band, TGeometry Which) = 0;
  virtual void SetGeometry(TfrBand* Band, TGeometry Which, int32_t Value) = 0;
  virtual bool GetVisible(TfrBand* Band) = 0;
  virtual void SetVisible(TfrBand* Band, bool Value) = 0;
  virtual bool GetBreaked(TfrBand* Band) = 0;
  virtual void SetBreaked(TfrBand* Band, bool Value) = 0;
  // Child is nullptr for none.
  virtual void SetChild(TfrBand* Band, TfrBand* Child) = 0;
  // The group condition as written; the band keeps it in the parser's prepared form.
  virtual void SetCondition(TfrBand* Band, const AnsiString& Condition) = 0;
  // Releases the band's data sources and takes the one the text names.
  virtual void SetDataSource(TfrBand* Band, const AnsiString& Source) = 0;
  virtual bool HasDataSource(TfrBand* Band) = 0;
  virtual bool Eof(TfrBand* Band) = 0;
  virtual void Move(TfrBand* Band, TMove Where) = 0;
};
extern TfrBandLink* BandLink;
