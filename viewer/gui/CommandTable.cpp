/*
 * Holds the viewer's commands as constant data: one table describing each command, and two lists
 * of command ids that lay out toolbars. The lists carry ids only, so the text and keys of a
 * toolbar command have to be looked up by id in the table. The accessors at the end hand all three
 * out as read-only spans over arrays that live as long as the program, so callers may keep the
 * spans and read them from any thread.
 */
#include "viewer/gui/CommandTable.h"

#include <array>

namespace {

// Each row gives the id, the text, the keys and the menu path. In the text, "&" marks the mnemonic
// letter and the part after the tab is the key shown to the user. That part is separate from the
// key string, so a changed key needs both edited: Copy shows Ctrl+C but lists "Ctrl+C;Ctrl+Ins",
// with ";" between alternatives. In a path, "|" leads into a submenu, and rows of one menu repeat
// its string exactly, "&" included. An empty path means no menu, as for Next Pane, which has only
// its key. No key sequence occurs in two rows.
constexpr std::array kCommands = {
    CommandInfo{Cmd::kOpenLog, "&Open Log...\tCtrl+O", "Ctrl+O", "&File", true, false},
    CommandInfo{Cmd::kOpenRecentLog, "Open Recent Log\tCtrl+R", "Ctrl+R", "&File", true, false},
    CommandInfo{Cmd::kOpenSingleLogfile, "Open Single Logfile...", "", "&File", true, false},
    CommandInfo{Cmd::kOpenMergedTimeline, "Open &Merged Timeline...", "", "&File", true, false},
    CommandInfo{Cmd::kAppendLog, "Append Log\tCtrl+M", "Ctrl+M", "&File", false, false},
    CommandInfo{Cmd::kExportAll, "Save Filter Result / All...", "", "&File|Save As / Export", false,
                false},
    CommandInfo{Cmd::kExportSelection, "Save Current Selection...", "", "&File|Save As / Export",
                false, false},
    CommandInfo{Cmd::kClose, "&Close\tCtrl+F4", "Ctrl+F4", "&File", false, false},
    CommandInfo{Cmd::kNewFilterset, "New Filterset", "", "&File", false, false},
    CommandInfo{Cmd::kOpenFilterset, "Open Filterset...\tCtrl+J", "Ctrl+J", "&File", false, false},
    CommandInfo{Cmd::kOpenRecentFilterset, "Open Recent Filterset\tCtrl+K", "Ctrl+K", "&File",
                false, false},
    CommandInfo{Cmd::kSaveFilterset, "&Save Filterset\tCtrl+S", "Ctrl+S", "&File", false, false},
    CommandInfo{Cmd::kSaveFiltersetAs, "Save Filterset &As...", "", "&File", false, false},
    CommandInfo{Cmd::kSend, "Sen&d...", "", "&File", false, false},
    CommandInfo{Cmd::kProperties, "&Properties...", "", "&File", false, false},
    CommandInfo{Cmd::kExit, "E&xit", "", "&File", true, false},
    CommandInfo{Cmd::kCut, "Cu&t\tCtrl+X", "Ctrl+X;Shift+Del", "&Edit", false, false},
    CommandInfo{Cmd::kCopy, "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins", "&Edit", false, false},
    CommandInfo{Cmd::kPasteAsChild, "&Paste As Child\tCtrl+V", "Ctrl+V;Shift+Ins", "&Edit|Paste",
                false, false},
    CommandInfo{Cmd::kPasteBefore, "Paste Before Selection", "", "&Edit|Paste", false, false},
    CommandInfo{Cmd::kPasteAfter, "Paste After Selection", "", "&Edit|Paste", false, false},
    CommandInfo{Cmd::kSelectAll, "Select All\tCtrl+A", "Ctrl+A", "&Edit", false, false},
    CommandInfo{Cmd::kFind, "&Find...\tCtrl+F", "Ctrl+F", "&Edit", false, false},
    CommandInfo{Cmd::kFindNext, "Find Next\tF3", "F3", "&Edit", false, false},
    CommandInfo{Cmd::kFindPrevious, "Find Previous\tShift+F3", "Shift+F3", "&Edit", false, false},
    CommandInfo{Cmd::kGoToTime, "&Go To Time...\tCtrl+G", "Ctrl+G", "&Edit", false, false},
    CommandInfo{Cmd::kToggleMark, "Toggle &Mark\tCtrl+F2", "Ctrl+F2", "&Edit", false, false},
    // F2 is also Rename Filter's key: the window gives it to the pane that has the focus.
    CommandInfo{Cmd::kNextMark, "Next Mark\tF2", "", "&Edit", false, false},
    CommandInfo{Cmd::kPreviousMark, "Previous Mark\tShift+F2", "Shift+F2", "&Edit", false, false},
    CommandInfo{Cmd::kSelectFilterResult, "Select Filter Result\tF4", "F4", "&Edit", false, false},
    CommandInfo{Cmd::kSelectFilterResultPlus, "Select Filter Result (Plus)\tShift+F4", "Shift+F4",
                "&Edit", false, false},
    CommandInfo{Cmd::kNewFilter, "New Filter...\tIns", "Ins", "&Edit", false, false},
    CommandInfo{Cmd::kDeleteFilter, "Delete Filter\tDel", "Del", "&Edit", false, false},
    CommandInfo{Cmd::kAddModuleFilter, "Add Module Filter...", "", "&Edit", false, false},
    CommandInfo{Cmd::kAddCaseFilter, "Add Case Filter...", "", "&Edit", false, false},
    CommandInfo{Cmd::kAddStringFilter, "Add String Filter...", "", "&Edit", false, false},
    CommandInfo{Cmd::kAddFilterReference, "Add Filter Reference...", "", "&Edit", false, false},
    CommandInfo{Cmd::kRenameFilter, "Rename Filter...\tF2", "F2", "&Edit", false, false},
    CommandInfo{Cmd::kNegateFilter, "Negate Filter", "", "&Edit", false, false},
    CommandInfo{Cmd::kLevelInfo, "Info", "", "Filte&r|Filter Loglevel", false, true},
    CommandInfo{Cmd::kLevelWarning, "Warning", "", "Filte&r|Filter Loglevel", false, true},
    CommandInfo{Cmd::kLevelError, "Error", "", "Filte&r|Filter Loglevel", false, true},
    CommandInfo{Cmd::kLevelAlarm, "Alarm", "", "Filte&r|Filter Loglevel", false, true},
    CommandInfo{Cmd::kLevelOr, "OR", "", "", false, true},
    CommandInfo{Cmd::kLevelExact, "=", "", "", false, true},
    CommandInfo{Cmd::kSetBegin, "Set Date/Time Begin", "", "Filte&r|Filter Date/Time", false,
                false},
    CommandInfo{Cmd::kSetEnd, "Set Date/Time End ", "", "Filte&r|Filter Date/Time", false, false},
    CommandInfo{Cmd::kSetBoth, "Set Both\tCtrl+T", "Ctrl+T", "Filte&r|Filter Date/Time", false,
                false},
    CommandInfo{Cmd::kBegin, "Begin\tCtrl+B", "Ctrl+B", "Filte&r|Filter Date/Time", false, true},
    CommandInfo{Cmd::kEnd, "End\tCtrl+E", "Ctrl+E", "Filte&r|Filter Date/Time", false, true},
    CommandInfo{Cmd::kAssignFilter, "Assign Filter...", "", "Filte&r", false, false},
    CommandInfo{Cmd::kReleaseFilter, "Release Filter\tCtrl+Q", "Ctrl+Q", "Filte&r", false, false},
    CommandInfo{Cmd::kCreateFilterFromSelection, "Create Filter From Selection\tCtrl+I", "Ctrl+I",
                "Filte&r", false, false},
    CommandInfo{Cmd::kDetail, "Detail...\tEnter", "Return;Enter", "&View", false, false},
    CommandInfo{Cmd::kAutoScrolling, "AutoScrolling\tF9", "F9", "&View", false, true},
    CommandInfo{Cmd::kParameterColumns, "&Parameter Columns...", "", "&View", false, false},
    CommandInfo{Cmd::kFollowRun, "Follow &Run", "", "&View", true, true},
    CommandInfo{Cmd::kLevelColours, "Level &Colours", "", "&View", false, true},
    CommandInfo{Cmd::kMainToolbar, "&Main Toolbar", "", "&View", true, true},
    CommandInfo{Cmd::kLevelToolbar, "L&oglevel Toolbar", "", "&View", false, true},
    CommandInfo{Cmd::kTimeToolbar, "T&imefilter Toolbar", "", "&View", false, true},
    CommandInfo{Cmd::kStatusBar, "&Status Bar", "", "&View", true, true},
    CommandInfo{Cmd::kSaveColumnsWidth, "Save Columns Width", "", "&Tools", false, false},
    CommandInfo{Cmd::kOptions, "&Options...", "", "&Tools", false, false},
    CommandInfo{Cmd::kNewWindow, "New Window\tCtrl+N", "Ctrl+N", "&Window", false, false},
    CommandInfo{Cmd::kSplit, "S&plit", "", "&Window", false, false},
    CommandInfo{Cmd::kCascade, "&Cascade", "", "&Window", false, false},
    CommandInfo{Cmd::kTile, "&Tile", "", "&Window", false, false},
    CommandInfo{Cmd::kArrangeIcons, "&Arrange Icons", "", "&Window", false, false},
    CommandInfo{Cmd::kHelpTopics, "&Help Topics", "", "&Help", true, false},
    CommandInfo{Cmd::kContextHelp, "Context Help\tShift+F1", "Shift+F1", "&Help", true, false},
    CommandInfo{Cmd::kAbout, "&About OrxLogBook...", "", "&Help", true, false},
    CommandInfo{Cmd::kNextPane, "Next Pane\tF6", "F6", "", false, false},
    CommandInfo{Cmd::kPreviousPane, "Previous Pane\tShift+F6", "Shift+F6", "", false, false},
};

// Command ids from left to right, with 0 standing for a gap between groups, so no command here may
// have the id 0. The zeros stand only between groups, never at an end or side by side. Each other
// id has a row in kCommands, and a new one needs a row too. The array is distinct from
// Cmd::kMainToolbar, which is the id of the "&Main Toolbar" menu entry.
constexpr int kMainToolbar[] = {
    Cmd::kOpenLog,
    Cmd::kOpenRecentLog,
    Cmd::kAppendLog,
    0,
    Cmd::kOpenFilterset,
    Cmd::kOpenRecentFilterset,
    Cmd::kSaveFilterset,
    0,
    Cmd::kCut,
    Cmd::kCopy,
    Cmd::kPasteAsChild,
    0,
    Cmd::kDetail,
    Cmd::kFind,
    Cmd::kFindPrevious,
    Cmd::kFindNext,
    0,
    Cmd::kNewWindow,
    Cmd::kAutoScrolling,
    0,
    Cmd::kHelpTopics,
    Cmd::kContextHelp,
};

// Follows the same scheme, with a gap between the four levels and the two mode commands. kLevelOr
// and kLevelExact have neither keys nor a menu path in kCommands, so this list is the one place in
// these tables that offers them to the user. Cmd::kLevelToolbar is again a different thing, the id
// of a menu entry.
constexpr int kLevelToolbar[] = {
    Cmd::kLevelInfo, Cmd::kLevelWarning, Cmd::kLevelError, Cmd::kLevelAlarm, 0,
    Cmd::kLevelOr,   Cmd::kLevelExact,
};

}  // namespace

// The span takes its length from the array, so a new row shows up here without a count to adjust.
// Rows come in table order, which is not sorted by key or text, so finding an id means searching
// through them.
std::span<const CommandInfo> Commands() {
  return kCommands;
}
// The span includes the zeros, so a caller must test for 0 before looking an id up in Commands().
std::span<const int> MainToolbarCommands() {
  return kMainToolbar;
}
// Seven elements for six commands, as the gap counts too.
std::span<const int> LevelToolbarCommands() {
  return kLevelToolbar;
}
