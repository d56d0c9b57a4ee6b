<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>no se indica ningún programa</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1: no se encontró la orden</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>hay una ' sin cerrar</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>hay una " sin cerrar</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>no indica ningún programa</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>es una FIFO (tubería con nombre), no un archivo normal</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>es un socket, no un archivo normal</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>es un dispositivo, no un archivo normal</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>No se puede abrir el archivo %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>El archivo %1 es demasiado grande para verlo: %2 MB, más que los %3 MB (tres cuartas partes de la memoria disponible) que puede usar el visor.</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>No hay memoria suficiente para ver el archivo %1.</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>No se puede leer el archivo %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>El archivo %1 tiene demasiadas líneas para verlo con la memoria disponible.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>El archivo %1 cambió mientras se cargaba: es más corto que cuando se abrió.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>El archivo %1 cambió desde la búsqueda: termina antes de la línea %2.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>Borrar &amp;historial</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Distinguir mayúsculas</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Palabra completa</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Expresión regular</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Buscar siguiente</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>No se pudo completar la última acción: %1.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>La línea %1 de %2 está demasiado adentro del archivo para la vista previa; «Ver archivo» la muestra.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>El archivo %1 cambió desde la búsqueda: la línea %2 ya no es la que se encontró.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Después</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>Leyendo los archivos...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>no leído (detenido)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>se deja como está: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>Reemplazando...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>No se reemplazó nada: %1.</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Escrito: %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>Omitido: %1: %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>No escrito: %1: %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>Escrito: %1 en %2; sin escribir: %3.</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 cambio</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n cambio</numerusform>
            <numerusform>%n cambios</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 archivo</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>Detenido. %1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 «Deshacer...» lo revierte.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>&amp;Ver archivo</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>Copiar &amp;ruta</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>Copiar &amp;todos los resultados</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>&amp;Abrir con la aplicación predeterminada</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Abrir la car&amp;peta contenedora</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>Abrir en el &amp;editor en esa línea</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>Los resultados son demasiado grandes para copiarlos: %n entrada ocupa más de %1 de texto, el máximo que admite el portapapeles</numerusform>
            <numerusform>Los resultados son demasiado grandes para copiarlos: %n entradas ocupan más de %1 de texto, el máximo que admite el portapapeles</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>No se pudo iniciar ninguna aplicación para abrir %1</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>La orden del editor en %1 no se puede usar: %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>No se pudo iniciar el editor (%1): %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>Los resultados no se guardaron en %1: una nueva búsqueda vació la lista</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>No se pudieron guardar los resultados en %1: %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>&amp;Guardar resultados...</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Texto (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>Tabla CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>Líneas JSON (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>Guardar resultados</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>Plegar todo (&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>&amp;Desplegar todo</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>&amp;Orden encontrado</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Ruta</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Nombre</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>Fecha de &amp;modificación</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>Número de &amp;líneas</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>Ordenar arc&amp;hivos por</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>Reemplazado</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>no se puede leer; se empieza sin historial</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>está dañado; se empieza sin historial</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>no se puede crear la carpeta</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>otra ventana tiene %1.lock</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>no se puede crear %1.lock</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>no se puede leer</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>no se puede escribir (%1); el historial se conserva hasta que se cierre el programa</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>Acerca de Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 versión %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>Escrito por los desarrolladores de Lineseek</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>(consulte el README del proyecto)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>Memoria física:</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>Memoria en uso:</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>Elegir carpeta</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Sistema de archivos</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Carpeta personal</translation>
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
        <translation>Examinando: </translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>&amp;Subcarpetas</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>Distinguir &amp;mayúsculas</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>&amp;Conservar resultados</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>&amp;Palabras completas</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>Expresión &amp;regular</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>Omitir &amp;ignorados</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>Omitir &amp;binarios</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vista previa</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>Examinando:</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>Archivos examinados: 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>Archivos encontrados: 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>Archivos examinados: 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>Expresión regular no válida: %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>No se encontró la carpeta «%1»</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>Detenida: los resultados están incompletos.</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>Terminó antes de tiempo (%1): los resultados están incompletos.</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>La búsqueda terminó antes de tiempo: %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>No se pudo leer 1 archivo</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>No se pudo leer %n archivo</numerusform>
            <numerusform>No se pudieron leer %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>No se acepta el texto: tiene %L1 caracteres y un campo admite como máximo %L2</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>Detenido antes de empezar la búsqueda.</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Reemplazo:</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Reemplazar...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>Deshacer...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>Reemplazo no válido: %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>«%1» es un archivo, no una carpeta</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>Archivos examinados: %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>Archivos encontrados: %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>Pasada la última línea encontrada: se sigue desde la primera</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>Antes de la primera línea encontrada: se sigue desde la última</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>Buscar e&amp;n:</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>E&amp;xaminar...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>&amp;Texto:</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>Arc&amp;hivos:</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>&amp;Excluir:</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>B&amp;uscar</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>Ver archiv&amp;o</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Acerca de...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>Líneas encontradas: 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>Filtrar los resultados (Esc borra)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>Líneas encontradas: %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>Todas &amp;las palabras</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>Entre l&amp;íneas</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>Solo nombres (&amp;F)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filtros</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>Mayor que:</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>Menor que:</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>Modificado después de:</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>Modificado antes de:</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>«Todas las palabras» y «Entre líneas» no pueden ir juntas.</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>Todas las palabras: %1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>Filtros: %1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>Orden del &amp;editor:</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f representa el archivo y %l la línea; si %1 está definida, se usa en su lugar.</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>&amp;Restaurar la última búsqueda al iniciar</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>Intro en los resultados &amp;abre la entrada</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>Abrir los &amp;visores junto a la ventana</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>&amp;Fuente de la lista:</translation>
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
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Leyendo %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Línea %1</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>Expresión regular no válida: %1.</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>No se copió nada: la selección ocupa %1 de texto, más de los %2 que admite el portapapeles.</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>Números de línea</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>El archivo cambió desde la búsqueda: la línea %1 ya no es la que se encontró.</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>No se encontró «%1».</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>Deshacer reemplazo</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   «%2» → «%3»   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 archivo</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>No se ha hecho ningún reemplazo.</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>Deshaciendo...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>No se deshizo nada: %1.</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>Restaurado: %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>Sin cambiar: %1: %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>Restaurados: %1; sin cambiar: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, deshecho</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1, interrumpido</translation>
    </message>
</context>
</TS>
