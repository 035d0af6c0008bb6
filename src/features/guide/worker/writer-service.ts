import { GuideWriter } from '../lib/guide-writer'
import type { WriterReply, WriterRequest } from './writer-messages'
import { ignoreFailure } from '@/lib/ignore-failure'

/** The side of a worker its code sees: what it is sent, and how it answers and ends. */
export interface WorkerScope {
  onmessage: ((event: MessageEvent) => void) | null
  postMessage(message: unknown): void
  close(): void
}

/**
 * Answers the guide worker's requests in `scope` with one GuideWriter and its own database
 * connection: a write transaction ends as soon as the database is done with it, not once the guide
 * worker's parse lets it see the answers.
 */
export function serveGuideWriter(scope: WorkerScope): void {
  const writer = new GuideWriter()
  let failed = false
  const reply = (message: WriterReply) => scope.postMessage(message)
  const fail = (failure: unknown) => {
    if (failed) return
    failed = true
    reply({ kind: 'failed', message: failure instanceof Error ? failure.message : String(failure) })
  }
  scope.onmessage = (event: MessageEvent<WriterRequest>) => {
    const request = event.data
    switch (request.kind) {
      case 'write':
        writer.write(request.groups)
        writer.caughtUp().then(() => reply({ kind: 'taken' }), fail)
        break
      case 'commit':
        writer.commit(request.epgUrl).then((stored) => reply({ kind: 'committed', stored }), fail)
        break
      case 'discard':
        void ignoreFailure(writer.discard(), 'cleanup').finally(() => {
          reply({ kind: 'discarded' })
          scope.close()
        })
        break
    }
  }
}
