import { runCatalogueJob } from './catalogue-jobs'
import type { CatalogueReply, CatalogueRequest } from './catalogue-messages'

// Decoding, parsing and mapping a provider's list run here, off the page's thread: a list of a
// million entries takes seconds, and the page hands back each piece as a task of its own.
const reply = (message: CatalogueReply) => self.postMessage(message)

self.onmessage = (event: MessageEvent<CatalogueRequest>) => {
  const { id, job } = event.data
  try {
    const extras = runCatalogueJob(job, (items) => reply({ id, kind: 'items', json: JSON.stringify(items) }))
    reply({ id, kind: 'done', extras })
  } catch (failure) {
    reply({ id, kind: 'failed', message: failure instanceof Error ? failure.message : String(failure) })
  }
}
