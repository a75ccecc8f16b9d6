/*
 * Supplies the default XML template, joined on the first call and shared by reference afterwards.
 * The header part opens LogFile, the message part adds one LogMsg, and the footer part closes
 * LogFile, so a file is complete XML only while the footer stands at its end.
 */
#include "engine/store/BuiltinTemplates.h"

// Log text is written as it was given, which on this platform means UTF-8; the declaration says
// so, and the adapter replaces bytes that are not well-formed UTF-8.
const std::string& BuiltinTemplateXML() {
  // XML allows its declaration only at the very start of a document, so it directly follows the
  // header marker, whose line is left out; even a blank line between them would break the file.
  // Level, time, module and case are attribute values, so a raw double quotation mark in one would
  // end it early. Text such as "a<b" can stand unchanged inside CDATA, but a raw "a]]>b" would end
  // the section after "a".
  static const std::string* const kTemplate = new std::string(JoinTemplateLines({
      "<!-- [$COMMENT$]",
      "  Template for XML log files. Everything up to the line with the header marker is a",
      "  comment and never reaches a log file. The marker lines divide the rest into three parts:",
      "    header marker (LOGFILEHEADER): starts the header, written once at the top of a file;",
      "    begin marker (LOGMSGBEGIN): ends the header; the lines after it make a message;",
      "    end marker (LOGMSGEND): ends the message part; the rest is the footer, which always",
      "    ends the file and is rewritten after every message.",
      "  Each marker is its name between '[$' and '$]'; the whole line holding it is left out.",
      "  Variables of header and footer: $ComputerName$, $Application$, $LogChannel$,",
      "    $CreateDate$, $CreateTime$, $CreateDateTime$, $LogfilePath$, $LogfileName$;",
      "    in the footer also $PreviousPage$ and $NextPage$ (the files before and after this one).",
      "  Variables of a message (each replaced at its first place only): $Level$, $Timestamp$,",
      "    $Module$, $Case$, $Text$. Values are escaped for XML; in the message text only the",
      "    end of a CDATA section is escaped, so keep $Text$ inside one.",
      "-->",
      "",
      "<!-- [$LOGFILEHEADER$] -->",
      "<?xml version='1.0' encoding='utf-8' standalone='yes'?>",
      "<!-- logfile: $LogfilePath$/$LogfileName$ -->",
      "<LogFile>",
      "<Header>",
      "  <Computer>$ComputerName$</Computer>",
      "  <Application>$Application$</Application>",
      "  <Logchannel>$LogChannel$</Logchannel>",
      "  <Date>$CreateDate$</Date>",
      "  <Time>$CreateTime$</Time>",
      "  <LogfilePath>$LogfilePath$</LogfilePath>",
      "  <LogfileName>$LogfileName$</LogfileName>",
      "</Header>",
      "<!-- [$LOGMSGBEGIN$] -->",
      "  <LogMsg Level=\"$Level$\" Time=\"$Timestamp$\" Module=\"$Module$\" Case=\"$Case$\">",
      "    <![CDATA[$Text$]]>",
      "  </LogMsg>",
      "<!-- [$LOGMSGEND$] -->",
      "<Footer>",
      "  <PrevFile>$PreviousPage$</PrevFile> ",
      "  <NextFile>$NextPage$</NextFile>",
      "</Footer>",
      "</LogFile>",
      "",
  }));
  return *kTemplate;
}
