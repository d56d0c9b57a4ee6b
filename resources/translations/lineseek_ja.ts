<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>プログラムが指定されていません</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1: コマンドが見つかりません</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>' が閉じられていません</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>" が閉じられていません</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>プログラムが指定されていません</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>FIFO（名前付きパイプ）であり、通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>ソケットであり、通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>デバイスであり、通常のファイルではありません</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>ファイル %1 を開けません: %2。</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>ファイル %1 は大きすぎて表示できません: %2 MB あり、ビューアーが使える %3 MB（空きメモリの 4 分の 3）を超えています。</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>ファイル %1 を表示するためのメモリが足りません。</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>ファイル %1 を読み込めません: %2。</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>ファイル %1 は行数が多すぎて、空きメモリでは表示できません。</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>ファイル %1 が読み込み中に変更されました: 開いたときより短くなっています。</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>ファイル %1 は検索後に変更されました: %2 行目より前で終わっています。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>履歴を消去(&amp;H)</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>検索する文字列:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>大文字と小文字を区別</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>単語単位</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>正規表現</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>次を検索</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>直前の操作を完了できませんでした: %1。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>%2 の %1 行目はファイルの奥にありすぎてプレビューできません。「ファイルを表示」で表示できます。</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>ファイル %1 は検索後に変更されました: %2 行目は見つかった行ではなくなっています。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>置換</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>変更前</translation>
    </message>
    <message>
        <source>After</source>
        <translation>変更後</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>ファイルを読み込んでいます...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>未読み込み (中止)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>変更しません: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>置換しています...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>何も置換されませんでした: %1。</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>書き込み済み: %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>スキップ: %1: %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>未書き込み: %1: %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>%2 に %1 を書き込みました。書き込めなかったファイル: %3。</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 件の変更</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n 件の変更</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 個のファイル</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>中止しました。%1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1「置換を元に戻す...」で元に戻せます。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>ファイルを表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>パスをコピー(&amp;P)</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>すべての結果をコピー(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>既定のアプリケーションで開く(&amp;O)</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>ファイルのあるフォルダーを開く(&amp;F)</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>エディターでその行を開く(&amp;E)</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>結果が大きすぎてコピーできません: %n 件の項目のテキストが、クリップボードの上限である %1 を超えています</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>%1 を開くアプリケーションを起動できませんでした</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>%1 のエディターコマンドは使用できません: %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>エディターを起動できませんでした (%1): %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>結果は %1 に保存されませんでした: 新しい検索で一覧が消去されました</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>結果を %1 に保存できませんでした: %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>結果を保存...(&amp;S)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>テキスト (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV 表 (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>JSON 行 (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>結果を保存</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>すべて折りたたむ(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>すべて展開(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>検出順(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>パス(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>名前(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>更新日時(&amp;M)</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>一致した行数(&amp;L)</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>ファイルの並べ替え(&amp;T)</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>置換済み</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>を読み込めません。履歴なしで開始します</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>は壊れています。履歴なしで開始します</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>別のウィンドウが %1.lock を使用しています</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>%1.lock を作成できません</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>ファイルを読み込めません</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>に書き込めません (%1)。履歴はプログラムの終了まで保持されます</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>Lineseek について</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 バージョン %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>作成: Lineseek 開発者</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>（プロジェクトの README を参照）</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>物理メモリ:</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>使用中のメモリ:</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>フォルダーの選択</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>ファイルシステム</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>ホーム</translation>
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
        <translation>検索中: </translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>サブフォルダー(&amp;S)</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>大/小文字を区別(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>結果を残す(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>単語単位(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>正規表現(&amp;R)</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>無視対象を除外(&amp;I)</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>バイナリを除外(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>プレビュー(&amp;P)</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>検索中:</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>検索したファイル: 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>見つかったファイル: 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>検索したファイル: 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>正規表現が正しくありません: %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>フォルダー「%1」が見つかりません</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>中止しました: 結果は一部のみです。</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>途中で終了しました (%1): 結果は一部のみです。</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>検索が途中で終了しました: %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>1 個のファイルを読み込めませんでした</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>%n 個のファイルを読み込めませんでした</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>テキストを受け付けられません: %L1 文字ありますが、入力欄に入るのは最大 %L2 文字です</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>検索の開始前に停止しました。</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>置換後:</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>置換...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>置換を元に戻す...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>置換文字列が正しくありません: %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>設定...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>「%1」はファイルで、フォルダーではありません</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>検索したファイル: %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>見つかったファイル: %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>最後の一致行を過ぎたため、最初から続けます</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>最初の一致行より前のため、最後から続けます</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>検索先(&amp;N):</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>参照(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>文字列(&amp;T):</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>ファイル(&amp;F):</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>除外(&amp;X):</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>検索(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>情報(&amp;A)...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>中止(&amp;O)</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>見つかった行: 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>結果を絞り込む (Esc で消去)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>見つかった行: %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>すべての語(&amp;D)</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>行をまたぐ(&amp;L)</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>名前のみ(&amp;M)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>次より大きい:</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>次より小さい:</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>次より後に更新:</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>次より前に更新:</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>「すべての語」と「行をまたぐ」は同時に使えません。</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>すべての語: %1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>フィルター: %1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>エディターのコマンド(&amp;E):</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f はファイル、%l は行を表します。%1 が設定されていれば、そちらが使われます。</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>起動時に前回の検索を復元(&amp;R)</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>結果で Enter を押すと項目を開く(&amp;O)</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>ビューアーをウィンドウの横に開く(&amp;V)</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>結果一覧のフォント(&amp;F):</translation>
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
        <translation>コピー</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>%1 を読み込んでいます...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>正規表現が正しくありません: %1。</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>コピーしませんでした: 選択範囲のテキストは %1 で、クリップボードの上限 %2 を超えています。</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>行番号</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>検索の後にファイルが変更されました: %1 行目は見つかった行ではなくなっています。</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>「%1」は見つかりませんでした。</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>置換を元に戻す</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   「%2」→「%3」   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 個のファイル</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>置換はまだ行われていません。</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>元に戻しています...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>何も元に戻せませんでした: %1。</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>復元: %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>そのまま: %1: %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>復元: %1、そのまま: %2。</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1、元に戻し済み</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1、中断</translation>
    </message>
</context>
</TS>
