/*
 * Looks up the Chinese form of a dialog text by dialog number and exact English text, and picks
 * the dialog font for a language. A lookup is a linear scan of one small constant table, and the
 * pointers it returns are either the caller's own or string literals.
 */
#include "dialoglib/dialog_texts.h"

#include <cstring>

namespace tarx {

namespace {

// Rows are keyed by dialog and text together, because the same English text ("OK", "Cancel")
// appears under several dialogs. Leading and trailing spaces such as " Set" are part of the key,
// since matching is by exact strcmp.
constexpr DialogTextEntry kTexts[] = {
    {129, "Edit Project", "项目编辑"},
    {129, "OK", "确定"},
    {129, "Cancel", "取消"},
    {129, "ADD", "增加"},
    {129, "DELETE", "删除"},
    {129, "File Name:", "文件名:"},
    {129, "Path:", "路径:"},
    {129, "File Type:", "文件类型:"},
    {129, "Files in Project:", "项目文件:"},
    {131, " Set", "设置"},
    {131, "Program", "程序"},
    {131, "Read/Write XData", "读/写XData数据"},
    {131, " Choose(Breakpoint): ", "选择(断点)"},
    {131, "Breakpoint:", "断点："},
    {131, "Offset:", "断点地址:"},
    {131, "Add", "增加"},
    {131, "Remove", "删除"},
    {132, "Enable", "使能"},
    {132, "External Break", "外部中断"},
    {132, "Program Breakpoint", "程序断点"},
    {132, "Read XData Breakpoint", "读 XData 数据断点"},
    {132, "Write XData Breakpoint", "写 XData 数据断点"},
    {132, "When removeall,remove all", "当删除所有断点时,删除所有的"},
    {132, "Read/Write XData Breakpoint", "XData数据断点"},
    {133, "Trigger Mode(External Break)", "外部中断触发方式"},
    {133, " Probe1: ", "触发点1:"},
    {133, " Probe2: ", "触发点2:"},
    {133, " Probe3: ", "触发点3:"},
    {133, " Probe4: ", "触发点4:"},
    {133, "Rising Edge", "上升沿"},
    {133, "Falling Edge", "下降沿"},
    {134, "Select CPU", "选择CPU"},
    {134, "OK", "确定"},
    {134, "Cancel", "取消"},
    {134, "Internal Ram:", "内部Ram:"},
    {134, "On Chip Rom:", "芯片Rom:"},
    {134, "Program Memory:", "最大程序地址:"},
    {135, "Locate ", "定位"},
    {135, "OK", "确定"},
    {135, "Cancel", "取消"},
    {135, "Locate to Address :", "定位地址:"},
    {140, "Set Emulater", "设置仿真器"},
    {140, "OK", "确定"},
    {140, "Cancel", "取消"},
    {140, "Default", "缺省"},
    {140, " Clock ", "时钟"},
    {140, "Target", "目标板"},
    {140, "Emulator", "仿真器"},
    {140, "External Rom", "外部 Rom"},
    {140, "External Ram", "外部 Ram"},
    {140, "Set I/O", "设置I/O口"},
    {140, "Using P3.6 as /WR", "将P3.6用作 /WR"},
    {140, "Using P3.7 as /RD", "将P3.7用作 /RD"},
    {180, "Hex Editor  -  Search", "Hex编辑  -  查找"},
    {180, "&OK", "确定"},
    {180, "&Cancel", "取消"},
    {180, "Text to search :", "查找的文本:"},
    {180, "Bytes to search :", "查找的字节:"},
};

}  // namespace

std::span<const DialogTextEntry> DialogTextTable() { return kTexts; }

const char* DialogText(DialogLanguage language, int32_t dialog, const char* english) {
  // The English build and null texts pass straight through. In Chinese, a text with no row also
  // falls back to English: dialog 134 with "OK" gives "确定", but dialog 131 with "OK" gives "OK".
  if (language != DialogLanguage::kChinese || english == nullptr) return english;
  for (const DialogTextEntry& entry : kTexts)
    if (entry.dialog == dialog && std::strcmp(entry.english, english) == 0) return entry.chinese;
  return english;
}

DialogFont DialogFontFor(DialogLanguage language) {
  // Chinese gets "宋体" at 10 points; every other language gets "Arial" at 8 points.
  return language == DialogLanguage::kChinese ? DialogFont{"宋体", 10} : DialogFont{"Arial", 8};
}

}  // namespace tarx
