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
        <source>a &apos; is not closed</source>
        <translation>有未闭合的 &apos;</translation>
    </message>
    <message>
        <source>a &quot; is not closed</source>
        <translation>有未闭合的 &quot;</translation>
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
        <source>Fol&amp;d all</source>
        <translation>全部折叠(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>全部展开(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Sort files by</source>
        <translation>文件排序方式(&amp;S)</translation>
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
        <source>(see the project&apos;s README)</source>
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
        <source>Folder not found: &quot;%1&quot;</source>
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
</context>
</TS>
