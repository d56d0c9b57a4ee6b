<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>non è indicato alcun programma</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1: comando non trovato</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>c'è un ' non chiuso</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>c'è un " non chiuso</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>non indica alcun programma</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>è una FIFO (named pipe), non un file normale</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>è un socket, non un file normale</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>è un dispositivo, non un file normale</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>non è un file normale</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>Impossibile aprire il file %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>Il file %1 è troppo grande da visualizzare: %2 MB, più dei %3 MB (tre quarti della memoria disponibile) che il visualizzatore può usare.</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>Memoria insufficiente per visualizzare il file %1.</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>Impossibile leggere il file %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>Il file %1 ha troppe righe per essere visualizzato con la memoria disponibile.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>Il file %1 è cambiato durante il caricamento: è più corto di quando è stato aperto.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>Il file %1 è cambiato dopo la ricerca: finisce prima della riga %2.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>&amp;Svuota cronologia</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Trova</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Trova:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Maiuscole/minuscole</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Parola intera</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Espressione regolare</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Trova successivo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>errore sconosciuto</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>Impossibile completare l'ultima azione: %1.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>La riga %1 di %2 è troppo avanti nel file per l'anteprima; «Visualizza» la mostra.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>Il file %1 è cambiato dopo la ricerca: la riga %2 non è più quella trovata.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Riga</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>Lettura dei file...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>non letto (interrotto)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>lasciato com'è: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>Sostituzione in corso...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>Nessuna sostituzione: %1.</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Scritto: %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>Saltato: %1: %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>Non scritto: %1: %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>Scritto: %1 in %2; non scritti: %3.</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 modifica</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n modifica</numerusform>
            <numerusform>%n modifiche</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 file</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n file</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>Interrotto. %1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 «Annulla...» la annulla.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>&amp;Visualizza file</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copia</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>Copia &amp;percorso</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>Copia &amp;tutti i risultati</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>&amp;Apri con l'applicazione predefinita</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Apri cartella co&amp;ntenitore</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>Apri nell'&amp;editor alla riga</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>I risultati sono troppo grandi da copiare: %n voce contiene più di %1 di testo, il massimo concesso agli appunti</numerusform>
            <numerusform>I risultati sono troppo grandi da copiare: %n voci contengono più di %1 di testo, il massimo concesso agli appunti</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>Impossibile avviare un'applicazione per aprire %1</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>Il comando dell'editor in %1 non è utilizzabile: %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>Impossibile avviare l'editor (%1): %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>I risultati non sono stati salvati in %1: una nuova ricerca ha svuotato l'elenco</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>Impossibile salvare i risultati in %1: %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>&amp;Salva risultati...</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Testo (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>Tabella CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>Righe JSON (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>Salva risultati</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>Co&amp;mprimi tutto</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>Espan&amp;di tutto</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>&amp;Ordine trovato</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Percorso</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Nome</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>Data di &amp;modifica</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>Numero di &amp;righe</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>&amp;Ordina file per</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>Sostituito</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>non è leggibile; si parte senza cronologia</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>è danneggiato; si parte senza cronologia</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>impossibile creare la cartella</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>%1.lock è in uso da un'altra finestra</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>impossibile creare %1.lock</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>non è leggibile</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>non può essere scritto (%1); la cronologia è conservata fino alla chiusura del programma</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>Informazioni su Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 versione %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>Scritto dagli sviluppatori di Lineseek</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>(vedi il README del progetto)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>Memoria fisica:</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>Memoria in uso:</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>Scegli cartella</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Cartella home</translation>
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
        <translation>Analisi di: </translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>&amp;Sottocartelle</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Maiuscole/minuscole</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>&amp;Conserva risultati</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>Parole &amp;intere</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>Espressione &amp;regolare</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>Escludi file i&amp;gnorati</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>Escludi file &amp;binari</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Anteprima</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>Analisi di:</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>File analizzati: 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>File trovati: 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>File analizzati: 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>Espressione regolare non valida: %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>Cartella non trovata: «%1»</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>Interrotta: i risultati sono parziali.</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>Terminata in anticipo (%1): i risultati sono parziali.</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>La ricerca è terminata in anticipo: %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>Impossibile leggere 1 file</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>Impossibile leggere %n file</numerusform>
            <numerusform>Impossibile leggere %n file</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>Testo non accettato: contiene %L1 caratteri, ma un campo ne accetta al massimo %L2</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>Interrotto prima dell'inizio della ricerca.</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Sostituto:</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Sostituisci...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>Annulla...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>Sostituzione non valida: %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>«%1» è un file, non una cartella</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>File analizzati: %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>File trovati: %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>Oltre l'ultima riga trovata: si riprende dalla prima</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>Prima della prima riga trovata: si riprende dall'ultima</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>Cerca i&amp;n:</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>S&amp;foglia...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>&amp;Testo:</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>Fi&amp;le:</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>Escl&amp;udi:</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>C&amp;erca</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>&amp;Visualizza</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Inf&amp;ormazioni...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>Interrom&amp;pi</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>Righe trovate: 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>Filtra i risultati (Esc cancella)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>Righe trovate: %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>Tutte le parole (&amp;D)</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>Su pi&amp;ù righe</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>Solo nomi (&amp;H)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filtri</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>Più grande di:</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>Più piccolo di:</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>Modificato dopo:</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>Modificato prima del:</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>«Tutte le parole» e «Su più righe» non possono andare insieme.</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>Tutte le parole: %1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>Filtri: %1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>Comando dell'&amp;editor:</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f indica il file, %l la riga; se %1 è impostata, si usa al suo posto.</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>&amp;Ripristina l'ultima ricerca all'avvio</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>Invio nei risultati &amp;apre la voce</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>Apri i &amp;visualizzatori accanto alla finestra</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>&amp;Carattere dell'elenco:</translation>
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
        <translation>Copia</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Trova</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Lettura di %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Riga %1</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>Espressione regolare non valida: %1.</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>Non è stato copiato nulla: la selezione contiene %1 di testo, più dei %2 concessi agli appunti.</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>Numeri di riga</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>Il file è cambiato dopo la ricerca: la riga %1 non è più quella trovata.</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>«%1» non è stato trovato.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>Annulla sostituzione</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   «%2» → «%3»   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 file</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>Non è stata fatta alcuna sostituzione.</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>Annullamento in corso...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>Nulla è stato annullato: %1.</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>Ripristinato: %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>Lasciato: %1: %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>Ripristinati: %1; lasciati com'erano: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n file</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, annullata</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1, interrotta</translation>
    </message>
</context>
</TS>
