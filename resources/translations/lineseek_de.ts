<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>es ist kein Programm angegeben</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1: Befehl nicht gefunden</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>ein ' ist nicht geschlossen</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>ein " ist nicht geschlossen</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>er nennt kein Programm</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>es ist ein FIFO (Named Pipe), keine reguläre Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>es ist ein Socket, keine reguläre Datei</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>es ist ein Gerät, keine reguläre Datei</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>Die Datei %1 ist zu groß für die Anzeige: %2 MB, mehr als die %3 MB (drei Viertel des verfügbaren Speichers), die der Betrachter nutzen darf.</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>Nicht genug Speicher, um die Datei %1 anzuzeigen.</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>Die Datei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>Die Datei %1 hat zu viele Zeilen, um sie im verfügbaren Speicher anzuzeigen.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>Die Datei %1 wurde während des Ladens geändert: Sie ist kürzer als beim Öffnen.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>Die Datei %1 wurde seit der Suche geändert: Sie endet vor Zeile %2.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>Verlauf &amp;leeren</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Ganzes Wort</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>Die letzte Aktion konnte nicht abgeschlossen werden: %1.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>Zeile %1 von %2 liegt zu weit hinten in der Datei für die Vorschau; „Anzeigen“ zeigt sie.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>Die Datei %1 wurde seit der Suche geändert: Zeile %2 ist nicht mehr die gefundene Zeile.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>Die Dateien werden gelesen...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>nicht gelesen (angehalten)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>bleibt unverändert: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>Ersetzen läuft...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>Nichts wurde ersetzt: %1.</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Geschrieben: %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>Übersprungen: %1: %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>Nicht geschrieben: %1: %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>Geschrieben: %1 in %2; nicht geschrieben: %3.</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 Änderung</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n Änderung</numerusform>
            <numerusform>%n Änderungen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>Angehalten. %1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 „Rückgängig...“ nimmt es zurück.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>Datei an&amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>&amp;Pfad kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>&amp;Alle Ergebnisse kopieren</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>Mit Standardanwendung &amp;öffnen</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Enthaltenden &amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>Im &amp;Editor an dieser Zeile öffnen</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>Die Ergebnisse sind zu groß zum Kopieren: %n Eintrag enthält mehr als %1 Text, das Höchstmaß für die Zwischenablage</numerusform>
            <numerusform>Die Ergebnisse sind zu groß zum Kopieren: %n Einträge enthalten mehr als %1 Text, das Höchstmaß für die Zwischenablage</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>Es konnte keine Anwendung gestartet werden, um %1 zu öffnen</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>Der Editor-Befehl in %1 ist nicht verwendbar: %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>Der Editor konnte nicht gestartet werden (%1): %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>Die Ergebnisse wurden nicht in %1 gespeichert: Eine neue Suche hat die Liste geleert</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>Die Ergebnisse konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>Ergebnisse &amp;speichern...</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV-Tabelle (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>JSON-Zeilen (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>Ergebnisse speichern</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>A&amp;lle einklappen</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>Alle a&amp;usklappen</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>&amp;Fundreihenfolge</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Pfad</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>Änderungs&amp;zeit</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>Anzahl &amp;Trefferzeilen</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>&amp;Dateien sortieren nach</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>Ersetzt</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>kann nicht gelesen werden; Start ohne Verlauf</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>ist beschädigt; Start ohne Verlauf</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>der Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>%1.lock ist von einem anderen Fenster belegt</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>%1.lock kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>kann nicht geschrieben werden (%1); der Verlauf bleibt bis zum Programmende erhalten</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>Über Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 Version %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>Geschrieben von den Lineseek-Entwicklern</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>(siehe README des Projekts)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>Physischer Speicher:</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>Speicher belegt:</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Dateisystem</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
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
        <translation>Wird durchsucht: </translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>&amp;Unterordner</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>&amp;Treffer behalten</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>Ganze &amp;Wörter</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>&amp;Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>&amp;Ignoriertes auslassen</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>&amp;Binäres auslassen</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>Wird durchsucht:</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>Dateien durchsucht: 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>Dateien gefunden: 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>Dateien durchsucht: 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>Ungültiger regulärer Ausdruck: %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>Ordner nicht gefunden: „%1“</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>Angehalten: Die Ergebnisse sind unvollständig.</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>Vorzeitig beendet (%1): Die Ergebnisse sind unvollständig.</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>Die Suche wurde vorzeitig beendet: %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>1 Datei konnte nicht gelesen werden</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>%n Datei konnte nicht gelesen werden</numerusform>
            <numerusform>%n Dateien konnten nicht gelesen werden</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>Der Text wird nicht übernommen: Er hat %L1 Zeichen, ein Feld fasst höchstens %L2</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>Vor Beginn der Suche angehalten.</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Ersatz:</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Ersetzen...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>Rückgängig...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>Ungültige Ersetzung: %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Vorgaben...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>„%1“ ist eine Datei, kein Ordner</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>Dateien durchsucht: %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>Dateien gefunden: %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>Nach der letzten Trefferzeile: weiter ab der ersten</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>Vor der ersten Trefferzeile: weiter ab der letzten</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>Such&amp;en in:</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>Wä&amp;hlen...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>Su&amp;chtext:</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>&amp;Dateien:</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>Ausnah&amp;men:</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>An&amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>Zeilen gefunden: 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>Ergebnisse filtern (Esc leert)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>Zeilen gefunden: %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>A&amp;lle Wörter</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>Zeile&amp;nübergreifend</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>Nur Namen (&amp;F)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>Größer als:</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>Kleiner als:</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>Geändert nach:</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>Geändert vor:</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>„Alle Wörter“ und „Zeilenübergreifend“ gehen nicht zusammen.</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>Alle Wörter: %1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>Filter: %1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>&amp;Editor-Befehl:</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f steht für die Datei, %l für die Zeile; ist %1 gesetzt, gilt stattdessen diese Variable.</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>Letzte Suche beim Start &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>Eingabetaste in den Ergebnissen ö&amp;ffnet den Eintrag</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>&amp;Betrachter neben dem Fenster öffnen</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>&amp;Schrift der Ergebnisliste:</translation>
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
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>%1 wird gelesen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>Ungültiger regulärer Ausdruck: %1.</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>Es wurde nichts kopiert: Die Auswahl umfasst %1 Text, mehr als die %2, die die Zwischenablage erhält.</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>Zeilennummern</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>Die Datei hat sich seit der Suche geändert: Zeile %1 ist nicht mehr die gefundene Zeile.</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>„%1“ wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>Ersetzen rückgängig machen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   „%2“ → „%3“   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>Es wurde noch nichts ersetzt.</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>Wird rückgängig gemacht...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>Nichts wurde rückgängig gemacht: %1.</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>Wiederhergestellt: %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>Belassen: %1: %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>Wiederhergestellt: %1, unverändert belassen: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, rückgängig gemacht</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1, abgebrochen</translation>
    </message>
</context>
</TS>
