<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>未指定程序</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1：找不到命令</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>有未闭合的 '</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>有未闭合的 "</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>其中未指定程序</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>这是 FIFO（命名管道），不是普通文件</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>这是套接字，不是普通文件</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>这是设备，不是普通文件</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>无法打开文件 %1：%2。</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>文件 %1 太大，无法查看：%2 MB，超过了查看器可用的 %3 MB（可用内存的四分之三）。</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>内存不足，无法查看文件 %1。</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>无法读取文件 %1：%2。</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>文件 %1 的行数太多，可用内存不足以查看。</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>文件 %1 在加载时被更改：比打开时更短。</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>文件 %1 在搜索后被更改：在第 %2 行之前就已结束。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>清除历史记录(&amp;H)</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>查找内容：</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>全字匹配</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>正则表达式</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>查找下一个</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>上一个操作未能完成：%1。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>%2 的第 %1 行在文件中太靠后，无法预览；请用“查看文件”查看。</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>文件 %1 在搜索后被更改：第 %2 行已不是找到的那一行。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>替换前</translation>
    </message>
    <message>
        <source>After</source>
        <translation>替换后</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>正在读取文件...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>未读取（已停止）</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>保持不变：%1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>正在替换...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>未替换任何内容：%1。</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>已写入：%1（%2）</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>已跳过：%1：%2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>未写入：%1：%2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>已在 %2 中写入 %1，%3 个未写入。</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 处更改</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n 处更改</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 个文件</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>已停止。%1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 可用“撤销替换...”撤销。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>查看文件(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>复制路径(&amp;P)</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>复制全部结果(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>用默认应用程序打开(&amp;O)</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>打开所在文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>在编辑器中打开到该行(&amp;E)</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>结果太大，无法复制：%n 个条目的文本超过 %1，即剪贴板的上限</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>无法启动任何应用程序来打开 %1</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>%1 中的编辑器命令无法使用：%2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>无法启动编辑器（%1）：%2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>结果未保存到 %1：新的搜索清空了列表</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>无法将结果保存到 %1：%2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>保存结果...(&amp;S)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>文本 (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV 表格 (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>JSON 行 (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>保存结果</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>全部折叠(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>全部展开(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>查找顺序(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>路径(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>名称(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>修改时间(&amp;M)</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>匹配行数(&amp;L)</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>文件排序方式(&amp;T)</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>已替换</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>无法读取；历史记录将为空</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>已损坏；历史记录将为空</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>无法创建其所在文件夹</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>另一个窗口占用了 %1.lock</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>无法创建 %1.lock</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>无法读取该文件</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>无法写入（%1）；历史记录将保留到程序退出</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>关于 Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 版本 %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>由 Lineseek 开发者编写</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>（参见项目的 README）</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>物理内存：</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>已用内存：</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>文件系统</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>主文件夹</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmMain</name>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>Scanning file: </source>
        <translation>正在扫描：</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>子文件夹(&amp;S)</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>区分大小写(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>保留已找到的行(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>全字匹配(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>正则表达式(&amp;R)</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>跳过忽略的文件(&amp;I)</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>跳过二进制文件(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>预览(&amp;P)</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>正在扫描：</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>已扫描文件：0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>找到的文件：0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>已扫描文件：0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>无效的正则表达式：%1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>找不到文件夹“%1”</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>已停止：结果不完整。</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>提前结束（%1）：结果不完整。</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>搜索提前结束：%1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>有 1 个文件无法读取</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>有 %n 个文件无法读取</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>文本未被接受：共有 %L1 个字符，而输入框最多接受 %L2 个</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>在搜索开始前已停止。</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>替换为：</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>替换...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>撤销替换...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>无效的替换文本：%1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>“%1”是文件，不是文件夹</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>已扫描文件：%L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>找到的文件：%L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>已过最后一个匹配行：从第一个继续</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>已过第一个匹配行：从最后一个继续</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>搜索位置(&amp;N)：</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>浏览(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>查找文本(&amp;T)：</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>文件(&amp;F)：</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>排除(&amp;X)：</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>搜索(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>查看文件(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>停止(&amp;O)</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>找到的行：0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>筛选结果（Esc 清除）</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>找到的行：%L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>所有词(&amp;D)</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>跨行(&amp;L)</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>仅文件名(&amp;M)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>大于：</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>小于：</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>修改晚于：</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>修改早于：</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>“所有词”和“跨行”不能同时使用。</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>所有词：%1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>筛选：%1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>编辑器命令(&amp;E)：</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f 代表文件，%l 代表行；若设置了 %1，则改用它。</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>启动时恢复上次搜索(&amp;R)</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>在结果中按 Enter 打开条目(&amp;O)</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>在窗口旁打开查看器(&amp;V)</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>结果列表字体(&amp;F)：</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmVediTesto</name>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>正在读取 %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>第 %1 行</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>无效的正则表达式：%1。</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>未复制任何内容：所选文本有 %1，超过了剪贴板的上限 %2。</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>行号</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>文件在搜索后已更改：第 %1 行已不是找到的那一行。</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>未找到“%1”。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>撤销替换</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   “%2” → “%3”   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 个文件</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>尚未进行任何替换。</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>正在撤销...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>未撤销任何内容：%1。</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>已恢复：%1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>保持原样：%1：%2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>已恢复 %1 个，保持原样 %2 个。</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1，已撤销</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1，已中断</translation>
    </message>
</context>
</TS>
