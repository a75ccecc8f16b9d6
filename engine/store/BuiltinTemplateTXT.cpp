/*
 * Supplies the default text-log template as one string that its callers share. The first call
 * joins the lines and keeps the result; later calls return a reference to the same string. The
 * lines run from explanation through header and message record to footer.
 */
#include "engine/store/BuiltinTemplates.h"

const std::string& BuiltinTemplateTXT() {
  // A local static is initialized once even if several threads make the first call together. The
  // explanation gives marker names without brackets, so each complete marker occurs just once in
  // the string. Column headings and message line hold the same five tab-separated fields in the
  // same order; change them together.
  static const std::string* const kTemplate = new std::string(JoinTemplateLines({
      "[$COMMENT$]",
      "Template for text log files. Everything up to the line with the header marker is a",
      "comment and never reaches a log file. The marker lines divide the rest into three parts:",
      "  header marker (LOGFILEHEADER)  starts the header, written once at the top of a file;",
      "  begin marker (LOGMSGBEGIN)     ends the header; the lines after it make a message;",
      "  end marker (LOGMSGEND)         ends the message part; the rest is the footer, which",
      "                                 always ends the file and is rewritten after every message.",
      "Each marker is its name between '[$' and '$]'; the whole line holding it is left out.",
      "Variables of header and footer: $ComputerName$, $Application$, $LogChannel$, $CreateDate$,",
      "  $CreateTime$, $CreateDateTime$, $LogfilePath$, $LogfileName$;",
      "  in the footer also $PreviousPage$ and $NextPage$ (the files before and after this one).",
      "Variables of a message (each replaced at its first place only): $Level$, $Timestamp$,",
      "  $Module$, $Case$, $Text$.",
      "[$LOGFILEHEADER$]",
      "Computer:    $ComputerName$ ",
      "Application: $Application$ ",
      "Logchannel:  $LogChannel$ ",
      "Date:        $CreateDate$ ",
      "Time:        $CreateTime$ ",
      "",
      "--------------------------------------------------------------------------------",
      "Level\tTime               \tModule\tCase\tText",
      "[$LOGMSGBEGIN$] ",
      "$Level$\t$Timestamp$\t$Module$\t$Case$\t$Text$",
      "[$LOGMSGEND$] ",
      "--------------------------------------------------------------------------------",
      "",
      "File: $LogfilePath$/$LogfileName$ ",
      "",
  }));
  return *kTemplate;
}
