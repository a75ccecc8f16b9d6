#pragma once

#include <orxloglib2/OrxLogLib.h>

class CCLogFilter;
class OrxViewPortListener;

// Something a filter of the filter set can be assigned to.
class CCLogbookFilterSupportMixIn {
 public:
  virtual ~CCLogbookFilterSupportMixIn() = default;
  // Assigns a filter (not owned; it must stay alive while assigned) or, with null, releases it;
  // the view is rebuilt.
  virtual void SetFilter(CCLogFilter* filter) = 0;
};

// A filtered, numbered window over the entries of a log channel store: the entries that pass its
// level filter, time bounds and assigned filter, in store order at positions 0, 1, 2, ...
// Every operation is thread-safe; positions only grow between rebuilds.
class OrxViewPort : public CCLogbookFilterSupportMixIn {
 public:
  // The listener is not owned; null removes it.
  virtual void SetListener(OrxViewPortListener* listener) = 0;
  virtual OrxViewPortListener* GetListener() = 0;
  // Reserved; returns 0.
  virtual int Reserved() = 0;
  // Entries pass when their level has a bit of mask, or with exact when it equals mask. No effect
  // when both equal the current values; otherwise the view is rebuilt.
  virtual void SetLevelFilter(short mask, bool exact) = 0;
  // Time bounds as local time "day.month.year hour:minute:second" (all six numbers); null
  // removes the bound. False, with the bound unchanged, when the text does not read; otherwise
  // the view is rebuilt.
  virtual bool SetBeginTime(const char* text) = 0;
  virtual bool SetEndTime(const char* text) = 0;
  // A new handle on the entry at position; the null message when there is none.
  virtual OrxLogMsg GetEntry(int position) = 0;
  virtual int GetCount() = 0;
  // The position of the entry (a handle from GetEntry of any view port of the same store);
  // -1 when it is not shown.
  virtual int FindEntry(OrxLogMsg& entry) = 0;
  virtual int GetId() = 0;
};
