<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>nenhum programa foi indicado</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1: comando não encontrado</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>há uma ' sem fechar</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>há uma " sem fechar</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>não indica nenhum programa</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>é um FIFO (pipe nomeado), não um arquivo comum</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>é um socket, não um arquivo comum</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>é um dispositivo, não um arquivo comum</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>não é um arquivo comum</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>Não foi possível abrir o arquivo %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>O arquivo %1 é grande demais para exibir: %2 MB, mais que os %3 MB (três quartos da memória disponível) que o visualizador pode usar.</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>Memória insuficiente para exibir o arquivo %1.</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>Não foi possível ler o arquivo %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>O arquivo %1 tem linhas demais para exibir com a memória disponível.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>O arquivo %1 mudou enquanto era carregado: está menor do que quando foi aberto.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>O arquivo %1 mudou desde a pesquisa: termina antes da linha %2.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>Limpar &amp;histórico</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Localizar:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Diferenciar maiúsculas</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Palavra inteira</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Expressão regular</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Localizar próxima</translation>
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
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>Não foi possível concluir a última ação: %1.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>A linha %1 de %2 está longe demais no arquivo para a pré-visualização; "Ver arquivo" a mostra.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>O arquivo %1 mudou desde a pesquisa: a linha %2 não é mais a que foi encontrada.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linha</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Depois</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>Lendo os arquivos...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>não lido (parado)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>deixado como está: %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 em %2</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>Substituindo...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>Nada foi substituído: %1.</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Gravado: %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>Ignorado: %1: %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>Não gravado: %1: %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>Gravado: %1 em %2; não gravados: %3.</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 alteração</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n alteração</numerusform>
            <numerusform>%n alterações</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 arquivo</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n arquivo</numerusform>
            <numerusform>%n arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>Parado. %1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 "Desfazer..." a desfaz.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>&amp;Visualizar arquivo</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>Copiar ca&amp;minho</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>Copiar &amp;todos os resultados</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>&amp;Abrir com o aplicativo padrão</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Abrir a &amp;pasta do arquivo</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>Abrir no &amp;editor nessa linha</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>Os resultados são grandes demais para copiar: %n entrada ocupa mais de %1 de texto, o máximo permitido na área de transferência</numerusform>
            <numerusform>Os resultados são grandes demais para copiar: %n entradas ocupam mais de %1 de texto, o máximo permitido na área de transferência</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>Não foi possível iniciar nenhum aplicativo para abrir %1</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>O comando do editor em %1 não pode ser usado: %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>Não foi possível iniciar o editor (%1): %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>Os resultados não foram salvos em %1: uma nova pesquisa esvaziou a lista</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>Não foi possível salvar os resultados em %1: %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>&amp;Salvar resultados...</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Texto (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>Tabela CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>Linhas JSON (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>Salvar resultados</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>Recol&amp;her tudo</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>E&amp;xpandir tudo</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>&amp;Ordem encontrada</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Caminho</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Nome</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>Data de &amp;modificação</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>Número de &amp;linhas</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>O&amp;rdenar arquivos por</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>Substituído</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>não pode ser lido; iniciando sem histórico</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>está danificado; iniciando sem histórico</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>não foi possível criar a pasta</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>outra janela está usando %1.lock</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>não foi possível criar %1.lock</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>não pode ser lido</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>não pode ser gravado (%1); o histórico será mantido até o programa ser fechado</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>Sobre o Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 versão %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>Escrito pelos desenvolvedores do Lineseek</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>(veja o README do projeto)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>Memória física:</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>Memória em uso:</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>Escolher pasta</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Sistema de arquivos</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Pasta pessoal</translation>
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
        <translation>Opções</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>&amp;Subpastas</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>Diferenciar &amp;maiúsculas</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>&amp;Conservar resultados</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>&amp;Palavras inteiras</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>Expressão &amp;regular</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>Pular &amp;ignorados</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>Pular &amp;binários</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>Pré&amp;via</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>Examinando:</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>Arquivos examinados: 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>Arquivos encontrados: 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>Arquivos examinados: 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>Expressão regular inválida: %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>Pasta não encontrada: "%1"</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>Parada: os resultados estão incompletos.</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>Terminou antes do fim (%1): os resultados estão incompletos.</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>A pesquisa terminou antes do fim: %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>Não foi possível ler 1 arquivo</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>Não foi possível ler %n arquivo</numerusform>
            <numerusform>Não foi possível ler %n arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>O texto não foi aceito: tem %L1 caracteres, e um campo aceita no máximo %L2</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>Parado antes do início da pesquisa.</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Trocar por:</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Substituir...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>Desfazer...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>Substituição inválida: %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>"%1" é um arquivo, não uma pasta</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>Arquivos examinados: %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>Arquivos encontrados: %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>Passou da última linha encontrada: segue da primeira</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>Passou da primeira linha encontrada: segue da última</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>Pas&amp;ta:</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>Pr&amp;ocurar...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>Te&amp;xto:</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>Arq&amp;uivos:</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>Exc&amp;luir:</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>Pes&amp;quisar</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>Visuali&amp;zar</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Sobr&amp;e...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>P&amp;arar</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>Linhas encontradas: 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>Filtrar os resultados (Esc limpa)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>Linhas encontradas: %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>To&amp;das as palavras</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>E&amp;ntre linhas</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>S&amp;ó nomes</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filtros</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>Maior que:</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>Menor que:</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>Modificado após:</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>Modificado antes de:</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>“Todas as palavras” e “Entre linhas” não podem ser usadas juntas.</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>Todas as palavras: %1</translation>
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
        <translation>Preferências</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>Comando do &amp;editor:</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f representa o arquivo e %l a linha; se %1 estiver definida, ela é usada no lugar.</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>&amp;Restaurar a última pesquisa ao iniciar</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>Enter nos resultados &amp;abre a entrada</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>Abrir os &amp;visualizadores ao lado da janela</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>&amp;Fonte da lista:</translation>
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
        <translation>Localizar</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Lendo %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Linha %1</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>Expressão regular inválida: %1.</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>Nada foi copiado: a seleção ocupa %1 de texto, mais que os %2 permitidos na área de transferência.</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>Números de linha</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>O arquivo mudou desde a pesquisa: a linha %1 não é mais a que foi encontrada.</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>"%1" não foi encontrado.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>Desfazer substituição</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   “%2” → “%3”   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 arquivo</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>Nenhuma substituição foi feita.</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>Desfazendo...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>Nada foi desfeito: %1.</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>Restaurado: %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>Mantido: %1: %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>Restaurados: %1; mantidos como estavam: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n arquivo</numerusform>
            <numerusform>%n arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, desfeita</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1, interrompida</translation>
    </message>
</context>
</TS>
