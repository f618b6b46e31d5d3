// Converts one ontology document into functional syntax or OWL/XML with the OWL API
// (Debian's libowlapi-java), for the corpus mutants bench: the mutants are written in
// functional syntax, and the peer reads some documents only in OWL/XML.
// Usage: java Convert (ofn|owx) IN OUT
import java.io.File;
import java.io.FileOutputStream;
import org.semanticweb.owlapi.apibinding.OWLManager;
import org.semanticweb.owlapi.formats.FunctionalSyntaxDocumentFormat;
import org.semanticweb.owlapi.formats.OWLXMLDocumentFormat;
import org.semanticweb.owlapi.model.MissingImportHandlingStrategy;
import org.semanticweb.owlapi.model.OWLDocumentFormat;
import org.semanticweb.owlapi.model.OWLOntology;
import org.semanticweb.owlapi.model.OWLOntologyManager;

public class Convert {
  public static void main(String[] args) throws Exception {
    OWLOntologyManager manager = OWLManager.createOWLOntologyManager();
    manager.getOntologyConfigurator().setMissingImportHandlingStrategy(MissingImportHandlingStrategy.SILENT);
    OWLOntology ontology = manager.loadOntologyFromOntologyDocument(new File(args[1]));
    OWLDocumentFormat format = args[0].equals("owx") ? new OWLXMLDocumentFormat() : new FunctionalSyntaxDocumentFormat();
    try (FileOutputStream out = new FileOutputStream(args[2])) {
      manager.saveOntology(ontology, format, out);
    }
  }
}
