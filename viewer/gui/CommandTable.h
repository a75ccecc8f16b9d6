#pragma once

#include <span>

// One command of the viewer: its id (the QAction's object name is "cmd_" + id), its menu text
// (with the key after a TAB), its keys (portable text, ";" between several), where it sits in the
// menu with a document ("" for none; "|" separates a submenu, whose name may hold "/") and whether
// it is shown without a document.
struct CommandInfo {
  int id;
  const char* text;
  const char* keys;
  const char* menu;
  bool withoutDocument;
  bool checkable;
};

// Command ids.
namespace Cmd {
enum : int {
  kOpenLog = 57601,
  kOpenRecentLog = 32794,
  kOpenSingleLogfile = 32838,
  kAppendLog = 32810,
  kExportAll = 32835,
  kExportSelection = 32836,
  kClose = 57602,
  kNewFilterset = 32830,
  kOpenFilterset = 32815,
  kOpenRecentFilterset = 32820,
  kSaveFilterset = 57603,
  kSaveFiltersetAs = 57604,
  kSend = 57612,
  kProperties = 32799,
  kExit = 57665,
  kCut = 57635,
  kCopy = 57634,
  kPasteAsChild = 57637,
  kPasteBefore = 32840,
  kPasteAfter = 32839,
  kSelectAll = 32827,
  kFind = 57636,
  kFindNext = 32844,
  kFindPrevious = 32843,
  kSelectFilterResult = 32845,
  kSelectFilterResultPlus = 32847,
  kNewFilter = 32771,
  kDeleteFilter = 32798,
  kAddModuleFilter = 32772,
  kAddCaseFilter = 32773,
  kAddStringFilter = 32774,
  kAddFilterReference = 32775,
  kRenameFilter = 32801,
  kNegateFilter = 32796,
  kLevelInfo = 32788,
  kLevelWarning = 32786,
  kLevelError = 32781,
  kLevelAlarm = 32789,
  kLevelOr = 32790,
  kLevelExact = 32791,
  kSetBegin = 33002,
  kSetEnd = 33005,
  kSetBoth = 32846,
  kBegin = 33000,
  kEnd = 33003,
  kAssignFilter = 32776,
  kReleaseFilter = 32807,
  kCreateFilterFromSelection = 32848,
  kDetail = 32809,
  kAutoScrolling = 32802,
  kParameterColumns = 33100,
  kLevelColours = 33101,
  kGoToTime = 33102,
  kToggleMark = 33103,
  kNextMark = 33104,
  kPreviousMark = 33105,
  kFollowRun = 33106,
  kOpenMergedTimeline = 33107,
  kMainToolbar = 59392,
  kLevelToolbar = 32805,
  kTimeToolbar = 32806,
  kStatusBar = 59393,
  kSaveColumnsWidth = 32853,
  kOptions = 32861,
  kNewWindow = 32778,
  kSplit = 57653,
  kCascade = 57650,
  kTile = 57651,
  kArrangeIcons = 57649,
  kNextPane = 57680,
  kPreviousPane = 57681,
  kHelpTopics = 57667,
  kContextHelp = 57669,
  kAbout = 57664,
};
}  // namespace Cmd

// Every command in menu order.
std::span<const CommandInfo> Commands();
// The commands of the main toolbar and the level toolbar in order; 0 marks a separator.
std::span<const int> MainToolbarCommands();
std::span<const int> LevelToolbarCommands();
