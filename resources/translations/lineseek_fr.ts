<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>no program is named</source>
        <translation>aucun programme n'est indiqué</translation>
    </message>
    <message>
        <source>%1: command not found</source>
        <translation>%1 : commande introuvable</translation>
    </message>
    <message>
        <source>a ' is not closed</source>
        <translation>une ' n'est pas fermée</translation>
    </message>
    <message>
        <source>a " is not closed</source>
        <translation>un " n'est pas fermé</translation>
    </message>
    <message>
        <source>it names no program</source>
        <translation>elle n'indique aucun programme</translation>
    </message>
</context>
<context>
    <name>TextBuffer</name>
    <message>
        <source>it is a FIFO (named pipe), not a regular file</source>
        <translation>c'est une FIFO (tube nommé), pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>c'est un socket, pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>c'est un périphérique, pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n'est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2.</source>
        <translation>Impossible d'ouvrir le fichier %1 : %2.</translation>
    </message>
    <message>
        <source>The file %1 is too large to view: %2 MB, more than the %3 MB (three quarters of the available memory) that the viewer may use.</source>
        <translation>Le fichier %1 est trop volumineux pour être affiché : %2 Mo, plus que les %3 Mo (les trois quarts de la mémoire disponible) que la visionneuse peut utiliser.</translation>
    </message>
    <message>
        <source>Not enough memory to view the file %1.</source>
        <translation>Mémoire insuffisante pour afficher le fichier %1.</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2.</source>
        <translation>Impossible de lire le fichier %1 : %2.</translation>
    </message>
    <message>
        <source>The file %1 has too many lines to view in the memory available.</source>
        <translation>Le fichier %1 a trop de lignes pour être affiché avec la mémoire disponible.</translation>
    </message>
    <message>
        <source>The file %1 changed while it was being loaded: it is shorter than when it was opened.</source>
        <translation>Le fichier %1 a été modifié pendant le chargement : il est plus court qu'à l'ouverture.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: it ends before line %2.</source>
        <translation>Le fichier %1 a été modifié depuis la recherche : il se termine avant la ligne %2.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::BoxHistory</name>
    <message>
        <source>Clear &amp;history</source>
        <translation>Effacer l'&amp;historique</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Rechercher :</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Respecter la casse</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Mot entier</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>Expression régulière</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::LineseekApplication</name>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The last action could not be completed: %1.</source>
        <translation>La dernière action n'a pas pu aboutir : %1.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::PreviewPane</name>
    <message>
        <source>Line %1 of %2 is too far into the file to preview; View File shows it.</source>
        <translation>La ligne %1 de %2 est trop loin dans le fichier pour l'aperçu ; « Afficher » la montre.</translation>
    </message>
    <message>
        <source>The file %1 changed since the search: line %2 is no longer the line that was found.</source>
        <translation>Le fichier %1 a été modifié depuis la recherche : la ligne %2 n'est plus celle qui a été trouvée.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ReplacePreview</name>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Reading the files...</source>
        <translation>Lecture des fichiers...</translation>
    </message>
    <message>
        <source>not read (stopped)</source>
        <translation>non lu (arrêté)</translation>
    </message>
    <message>
        <source>left as it is: %1</source>
        <translation>laissé tel quel : %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 dans %2</translation>
    </message>
    <message>
        <source>Replacing...</source>
        <translation>Remplacement en cours...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Nothing was replaced: %1.</source>
        <translation>Rien n'a été remplacé : %1.</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Écrit : %1 (%2)</translation>
    </message>
    <message>
        <source>Skipped: %1: %2</source>
        <translation>Ignoré : %1 : %2</translation>
    </message>
    <message>
        <source>Not written: %1: %2</source>
        <translation>Non écrit : %1 : %2</translation>
    </message>
    <message>
        <source>%1 written in %2, %3 not written.</source>
        <translation>Écrit : %1 dans %2 ; non écrits : %3.</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 modification</translation>
    </message>
    <message numerus="yes">
        <source>%n changes</source>
        <translation>
            <numerusform>%n modification</numerusform>
            <numerusform>%n modifications</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 fichier</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. %1</source>
        <translation>Arrêté. %1</translation>
    </message>
    <message>
        <source>%1 "Undo replace..." takes it back.</source>
        <translation>%1 « Annuler... » le défait.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultActions</name>
    <message>
        <source>&amp;View File</source>
        <translation>&amp;Afficher le fichier</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Copy &amp;path</source>
        <translation>Copier le c&amp;hemin</translation>
    </message>
    <message>
        <source>Copy &amp;all results</source>
        <translation>Copier &amp;tous les résultats</translation>
    </message>
    <message>
        <source>&amp;Open with default application</source>
        <translation>&amp;Ouvrir avec l'application par défaut</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Ouvrir le &amp;dossier parent</translation>
    </message>
    <message>
        <source>Open in &amp;editor at line</source>
        <translation>Ouvrir dans l'&amp;éditeur à la ligne</translation>
    </message>
    <message numerus="yes">
        <source>The results are too large to copy: %n entries hold more than %1 of text, the most the clipboard is given</source>
        <translation>
            <numerusform>Les résultats sont trop volumineux pour être copiés : %n entrée contient plus de %1 de texte, le maximum accordé au presse-papiers</numerusform>
            <numerusform>Les résultats sont trop volumineux pour être copiés : %n entrées contiennent plus de %1 de texte, le maximum accordé au presse-papiers</numerusform>
        </translation>
    </message>
    <message>
        <source>No application could be started to open %1</source>
        <translation>Aucune application n'a pu être lancée pour ouvrir %1</translation>
    </message>
    <message>
        <source>The editor command in %1 cannot be used: %2</source>
        <translation>La commande d'éditeur de %1 est inutilisable : %2</translation>
    </message>
    <message>
        <source>The editor could not be started (%1): %2</source>
        <translation>L'éditeur n'a pas pu être lancé (%1) : %2</translation>
    </message>
    <message>
        <source>Lineseek</source>
        <translation>Lineseek</translation>
    </message>
    <message>
        <source>The results were not saved to %1: a new search cleared the list</source>
        <translation>Les résultats n'ont pas été enregistrés dans %1 : une nouvelle recherche a vidé la liste</translation>
    </message>
    <message>
        <source>The results could not be saved to %1: %2</source>
        <translation>Les résultats n'ont pas pu être enregistrés dans %1 : %2</translation>
    </message>
    <message>
        <source>&amp;Save results...</source>
        <translation>Enregi&amp;strer les résultats...</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Texte (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>Tableau CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>Lignes JSON (*.jsonl)</translation>
    </message>
    <message>
        <source>Save results</source>
        <translation>Enregistrer les résultats</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Fol&amp;d all</source>
        <translation>Tout re&amp;plier</translation>
    </message>
    <message>
        <source>&amp;Unfold all</source>
        <translation>Tout dép&amp;lier</translation>
    </message>
    <message>
        <source>&amp;Order found</source>
        <translation>&amp;Ordre trouvé</translation>
    </message>
    <message>
        <source>&amp;Path</source>
        <translation>&amp;Chemin</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Nom</translation>
    </message>
    <message>
        <source>&amp;Modification time</source>
        <translation>Date de &amp;modification</translation>
    </message>
    <message>
        <source>Number of matching &amp;lines</source>
        <translation>Nombre de &amp;lignes</translation>
    </message>
    <message>
        <source>Sor&amp;t files by</source>
        <translation>T&amp;rier les fichiers par</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::ResultsModel</name>
    <message>
        <source>Replaced</source>
        <translation>Remplacé</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::Settings</name>
    <message>
        <source>cannot be read; starting with no history</source>
        <translation>est illisible ; démarrage sans historique</translation>
    </message>
    <message>
        <source>is damaged; starting with no history</source>
        <translation>est endommagé ; démarrage sans historique</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>impossible de créer le dossier</translation>
    </message>
    <message>
        <source>another window holds %1.lock</source>
        <translation>une autre fenêtre détient %1.lock</translation>
    </message>
    <message>
        <source>%1.lock cannot be made</source>
        <translation>impossible de créer %1.lock</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>il est illisible</translation>
    </message>
    <message>
        <source>cannot be written (%1); the history is kept until the program ends</source>
        <translation>ne peut pas être écrit (%1) ; l'historique est conservé jusqu'à la fermeture du programme</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmAbout</name>
    <message>
        <source>About Lineseek</source>
        <translation>À propos de Lineseek</translation>
    </message>
    <message>
        <source>Lineseek32 Version %1</source>
        <translation>Lineseek32 version %1</translation>
    </message>
    <message>
        <source>Written by the Lineseek developers</source>
        <translation>Écrit par les développeurs de Lineseek</translation>
    </message>
    <message>
        <source>(see the project's README)</source>
        <translation>(voir le README du projet)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Phisical memory:</source>
        <translation>Mémoire physique :</translation>
    </message>
    <message>
        <source>Memory in use:</source>
        <translation>Mémoire utilisée :</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmCercaCartella</name>
    <message>
        <source>Choose folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Système de fichiers</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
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
        <translation>Analyse de : </translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;Subfolders</source>
        <translation>&amp;Sous-dossiers</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>Respecter la &amp;casse</translation>
    </message>
    <message>
        <source>&amp;Keep found lines</source>
        <translation>&amp;Garder les résultats</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>&amp;Mots entiers</translation>
    </message>
    <message>
        <source>&amp;Regular expression</source>
        <translation>Expression &amp;régulière</translation>
    </message>
    <message>
        <source>Skip &amp;ignored files</source>
        <translation>Sans fichiers &amp;ignorés</translation>
    </message>
    <message>
        <source>Skip &amp;binary files</source>
        <translation>Sans fichiers &amp;binaires</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Aperçu</translation>
    </message>
    <message>
        <source>Scanning file:</source>
        <translation>Analyse de :</translation>
    </message>
    <message>
        <source>Files scanned: 0</source>
        <translation>Fichiers analysés : 0</translation>
    </message>
    <message>
        <source>Files found: 0</source>
        <translation>Fichiers trouvés : 0</translation>
    </message>
    <message>
        <source>Files scanned: 0000000</source>
        <translation>Fichiers analysés : 0000000</translation>
    </message>
    <message>
        <source>Bad regular expression: %1</source>
        <translation>Expression régulière non valide : %1</translation>
    </message>
    <message>
        <source>Folder not found: "%1"</source>
        <translation>Dossier introuvable : « %1 »</translation>
    </message>
    <message>
        <source>Stopped: the results are partial.</source>
        <translation>Arrêté : les résultats sont incomplets.</translation>
    </message>
    <message>
        <source>Ended early (%1): the results are partial.</source>
        <translation>Interrompu (%1) : les résultats sont incomplets.</translation>
    </message>
    <message>
        <source>The search ended early: %1</source>
        <translation>La recherche s'est interrompue : %1</translation>
    </message>
    <message>
        <source>1 file could not be read</source>
        <translation>1 fichier n'a pas pu être lu</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read</source>
        <translation>
            <numerusform>%n fichier n'a pas pu être lu</numerusform>
            <numerusform>%n fichiers n'ont pas pu être lus</numerusform>
        </translation>
    </message>
    <message>
        <source>The text is not taken: it has %L1 characters, and a box takes at most %L2</source>
        <translation>Le texte n'est pas accepté : il compte %L1 caractères, et un champ en accepte au plus %L2</translation>
    </message>
    <message>
        <source>Stopped before the search began.</source>
        <translation>Arrêté avant le début de la recherche.</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Par :</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>Remplacer...</translation>
    </message>
    <message>
        <source>Undo replace...</source>
        <translation>Annuler...</translation>
    </message>
    <message>
        <source>Bad replacement: %1</source>
        <translation>Remplacement non valide : %1</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>"%1" is a file, not a folder</source>
        <translation>« %1 » est un fichier, pas un dossier</translation>
    </message>
    <message>
        <source>Files scanned: %L1</source>
        <translation>Fichiers analysés : %L1</translation>
    </message>
    <message>
        <source>Files found: %L1</source>
        <translation>Fichiers trouvés : %L1</translation>
    </message>
    <message>
        <source>Past the last matching line: on from the first</source>
        <translation>Après la dernière ligne trouvée : reprise à la première</translation>
    </message>
    <message>
        <source>Past the first matching line: on from the last</source>
        <translation>Avant la première ligne trouvée : reprise à la dernière</translation>
    </message>
    <message>
        <source>Search i&amp;n:</source>
        <translation>&amp;Dossier :</translation>
    </message>
    <message>
        <source>Brows&amp;e...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <source>&amp;Text to find:</source>
        <translation>Te&amp;xte :</translation>
    </message>
    <message>
        <source>&amp;Files:</source>
        <translation>&amp;Fichiers :</translation>
    </message>
    <message>
        <source>E&amp;xclude:</source>
        <translation>Excl&amp;ure :</translation>
    </message>
    <message>
        <source>Searc&amp;h</source>
        <translation>Rec&amp;hercher</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>Affich&amp;er</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À pr&amp;opos...</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>Arrê&amp;ter</translation>
    </message>
    <message>
        <source>Lines found: 0</source>
        <translation>Lignes trouvées : 0</translation>
    </message>
    <message>
        <source>Filter the results (Esc clears)</source>
        <translation>Filtrer les résultats (Échap efface)</translation>
    </message>
    <message>
        <source>Lines found: %L1</source>
        <translation>Lignes trouvées : %L1</translation>
    </message>
    <message>
        <source>All wor&amp;ds</source>
        <translation>Tous &amp;les mots</translation>
    </message>
    <message>
        <source>Across &amp;lines</source>
        <translation>Sur plusieurs lig&amp;nes</translation>
    </message>
    <message>
        <source>Na&amp;mes only</source>
        <translation>Noms seuls (&amp;J)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Filtres</translation>
    </message>
    <message>
        <source>Larger than:</source>
        <translation>Plus grand que :</translation>
    </message>
    <message>
        <source>Smaller than:</source>
        <translation>Plus petit que :</translation>
    </message>
    <message>
        <source>Modified after:</source>
        <translation>Modifié après :</translation>
    </message>
    <message>
        <source>Modified before:</source>
        <translation>Modifié avant :</translation>
    </message>
    <message>
        <source>All words and Across lines cannot go together.</source>
        <translation>« Tous les mots » et « Sur plusieurs lignes » ne vont pas ensemble.</translation>
    </message>
    <message>
        <source>All words: %1</source>
        <translation>Tous les mots : %1</translation>
    </message>
    <message>
        <source>Filters: %1</source>
        <translation>Filtres : %1</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::TfrmPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>&amp;Editor command:</source>
        <translation>Commande de l'&amp;éditeur :</translation>
    </message>
    <message>
        <source>%f stands for the file, %l for the line; %1, when set, is used instead.</source>
        <translation>%f désigne le fichier, %l la ligne ; %1, s'il est défini, est utilisé à la place.</translation>
    </message>
    <message>
        <source>&amp;Restore the last search at start</source>
        <translation>&amp;Restaurer la dernière recherche au démarrage</translation>
    </message>
    <message>
        <source>Enter in the results &amp;opens the entry</source>
        <translation>Entrée dans les résultats &amp;ouvre l'entrée</translation>
    </message>
    <message>
        <source>Open &amp;viewers beside the window</source>
        <translation>Ouvrir les &amp;visionneuses à côté de la fenêtre</translation>
    </message>
    <message>
        <source>Results list &amp;font:</source>
        <translation>&amp;Police de la liste :</translation>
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
        <translation>Copier</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Lecture de %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Ligne %1</translation>
    </message>
    <message>
        <source>Bad regular expression: %1.</source>
        <translation>Expression régulière non valide : %1.</translation>
    </message>
    <message>
        <source>Nothing was copied: the selection holds %1 of text, more than the %2 the clipboard is given.</source>
        <translation>Rien n'a été copié : la sélection contient %1 de texte, plus que les %2 accordés au presse-papiers.</translation>
    </message>
    <message>
        <source>Line numbers</source>
        <translation>Numéros de ligne</translation>
    </message>
    <message>
        <source>The file changed since the search: line %1 is no longer the line that was found.</source>
        <translation>Le fichier a changé depuis la recherche : la ligne %1 n'est plus celle qui a été trouvée.</translation>
    </message>
    <message>
        <source>"%1" was not found.</source>
        <translation>« %1 » est introuvable.</translation>
    </message>
</context>
<context>
    <name>lineseek::ui::UndoReplace</name>
    <message>
        <source>Undo replace</source>
        <translation>Annuler un remplacement</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>%1   "%2" → "%3"   %4</source>
        <translation>%1   « %2 » → « %3 »   %4</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 fichier</translation>
    </message>
    <message>
        <source>No replace has been made.</source>
        <translation>Aucun remplacement n'a été fait.</translation>
    </message>
    <message>
        <source>Undoing...</source>
        <translation>Annulation en cours...</translation>
    </message>
    <message>
        <source>Nothing was undone: %1.</source>
        <translation>Rien n'a été annulé : %1.</translation>
    </message>
    <message>
        <source>Restored: %1</source>
        <translation>Restauré : %1</translation>
    </message>
    <message>
        <source>Left: %1: %2</source>
        <translation>Laissé : %1 : %2</translation>
    </message>
    <message>
        <source>%1 restored, %2 left as they are.</source>
        <translation>Restaurés : %1 ; laissés tels quels : %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, undone</source>
        <translation>%1, annulé</translation>
    </message>
    <message>
        <source>%1, cut short</source>
        <translation>%1, interrompu</translation>
    </message>
</context>
</TS>
