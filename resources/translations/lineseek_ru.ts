<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>программа не указана</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1: команда не найдена</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>не закрыта '</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>не закрыта "</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>в ней не указана программа</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>это FIFO (именованный канал), а не обычный файл</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>это сокет, а не обычный файл</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>это устройство, а не обычный файл</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>Не удаётся открыть файл %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>Файл %1 слишком велик для просмотра: %2 МБ, больше чем %3 МБ (три четверти доступной памяти), которые может занять просмотрщик.</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>Недостаточно памяти для просмотра файла %1.</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>Не удаётся прочитать файл %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>В файле %1 слишком много строк для просмотра в доступной памяти.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>Файл %1 изменился во время загрузки: он короче, чем при открытии.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>Файл %1 изменился после поиска: он заканчивается раньше строки %2.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>Очистить &amp;историю</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Что искать:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Учитывать регистр</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Слово целиком</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Регулярное выражение</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Найти далее</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>неизвестная ошибка</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>Не удалось завершить последнее действие: %1.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>Строка %1 файла %2 слишком далеко от начала для предпросмотра; её покажет «Просмотр».</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>Файл %1 изменился после поиска: строка %2 уже не та, что была найдена.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Строка</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>Чтение файлов...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>не прочитан (остановлено)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>оставлен как есть: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>Замена...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>Ничего не заменено: %1.</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Записан: %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>Пропущен: %1: %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>Не записан: %1: %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>Записано: %1 (%2); не записано: %3.</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 изменение</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n изменение</numerusform>
            <numerusform>%n изменения</numerusform>
            <numerusform>%n изменений</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 файл</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>Остановлено. %1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 «Отменить...» вернёт всё как было.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>Просмотр &amp;файла</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>Копировать п&amp;уть</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>Копировать &amp;все результаты</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>&amp;Открыть в приложении по умолчанию</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Открыть &amp;папку с файлом</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>Открыть в &amp;редакторе на этой строке</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>Результаты слишком велики для копирования: %n запись занимает больше %1 текста — это предел буфера обмена</numerusform>
            <numerusform>Результаты слишком велики для копирования: %n записи занимают больше %1 текста — это предел буфера обмена</numerusform>
            <numerusform>Результаты слишком велики для копирования: %n записей занимают больше %1 текста — это предел буфера обмена</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>Не удалось запустить приложение, чтобы открыть %1</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>Команду редактора из %1 нельзя использовать: %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>Не удалось запустить редактор (%1): %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>Результаты не сохранены в %1: новый поиск очистил список</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>Не удалось сохранить результаты в %1: %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>&amp;Сохранить результаты...</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Текст (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>Таблица CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>Строки JSON (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>Сохранить результаты</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>Св&amp;ернуть все</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>Ра&amp;звернуть все</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>В порядке &amp;обхода</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>По &amp;пути</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>По &amp;имени</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>По &amp;времени изменения</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>По числу &amp;строк</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>Сор&amp;тировать файлы по</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>Заменено</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>не удаётся прочитать; история начнётся заново</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>повреждён; история начнётся заново</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>не удаётся создать папку</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>%1.lock занят другим окном</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>не удаётся создать %1.lock</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>файл не читается</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>не удаётся записать (%1); история сохранится до закрытия программы</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>О программе Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32, версия %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>Авторы: разработчики Lineseek</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>(см. README проекта)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>Физическая память:</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>Используется:</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>Выбор папки</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Файловая система</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Домашняя папка</translation>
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
        <translation>Просматривается: </translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>&amp;Вложенные папки</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Учитывать регистр</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>&amp;Не очищать список</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>&amp;Целые слова</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>&amp;Рег. выражение</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>Без &amp;игнорируемых</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>Без &amp;двоичных</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Превью</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>Просматривается:</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>Просмотрено файлов: 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>Найдено файлов: 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>Просмотрено файлов: 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>Неверное регулярное выражение: %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>Папка не найдена: «%1»</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>Остановлено: результаты неполные.</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>Прервано (%1): результаты неполные.</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>Поиск прерван: %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>Не удалось прочитать 1 файл</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>Не удалось прочитать %n файл</numerusform>
            <numerusform>Не удалось прочитать %n файла</numerusform>
            <numerusform>Не удалось прочитать %n файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>Текст не принят: символов в нём — %L1, а поле вмещает не более %L2</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>Остановлено до начала поиска.</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Замена:</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Заменить...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>Отменить...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>Неверная замена: %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Параметры...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>«%1» — это файл, а не папка</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>Просмотрено файлов: %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>Найдено файлов: %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>После последней найденной строки: снова с первой</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>Перед первой найденной строкой: снова с последней</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>И&amp;скать в:</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>&amp;Обзор...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>&amp;Текст:</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>&amp;Файлы:</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>&amp;Кроме:</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>На&amp;йти</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>Прос&amp;мотр</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>О про&amp;грамме...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>Ост&amp;ановить</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>Найдено строк: 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>Фильтр результатов (Esc очищает)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>Найдено строк: %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>Вс&amp;е слова</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>&amp;Через строки</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>То&amp;лько имена</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Фильтры</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>Больше чем:</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>Меньше чем:</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>Изменён после:</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>Изменён до:</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>«Все слова» и «Через строки» нельзя использовать вместе.</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>Все слова: %1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>Фильтры: %1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>Команда &amp;редактора:</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f обозначает файл, %l — строку; если задана %1, используется она.</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>&amp;Восстанавливать последний поиск при запуске</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>Enter в результатах &amp;открывает запись</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>Открывать &amp;просмотр рядом с окном</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>&amp;Шрифт списка:</translation>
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
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Чтение %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Строка %1</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>Неверное регулярное выражение: %1.</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>Ничего не скопировано: выделено %1 текста, больше чем %2, доступные буферу обмена.</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>Номера строк</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>Файл изменился после поиска: строка %1 уже не та, что была найдена.</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>«%1» не найдено.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>Отмена замены</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   «%2» → «%3»   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 файл</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>Замен ещё не было.</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>Отмена...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>Ничего не отменено: %1.</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>Восстановлен: %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>Оставлен: %1: %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>Восстановлено: %1; оставлено как есть: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, отменена</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1, прервана</translation>
    </message>
</context>
</TS>
