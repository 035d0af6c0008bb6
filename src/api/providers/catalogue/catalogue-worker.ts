import { answerCatalogueRequest } from './catalogue-jobs'
import type { CatalogueRequest } from './catalogue-messages'

// Reading, decoding, parsing and mapping a provider's list run here, off the page's thread: a list
// of a million entries takes seconds, and the page hands back each piece as a task of its own.
self.onmessage = (event: MessageEvent<CatalogueRequest>) =>
  answerCatalogueRequest(event.data, (message, transfer) => self.postMessage(message, { transfer }))
