import { vi } from 'vitest'

type Handler = (event: { event: string; payload: unknown }) => void
type Answer = (args: Record<string, unknown>) => unknown

/**
 * The shell as the job features see it: commands answered by the test (a function per command,
 * "plugin:path|join" joins with "/"), events the test emits to every listener.
 */
export function createFakeJobShell() {
  const answers = new Map<string, Answer>()
  const handlers = new Map<string, Set<Handler>>()
  const invoke = vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
    if (command === 'plugin:path|join') return (args.paths as string[]).join('/')
    const answer = answers.get(command)
    if (!answer) throw `command ${command} not found`
    return answer(args)
  })
  return {
    invoke,
    answers,
    core: { invoke, convertFileSrc: (path: string) => `asset://localhost/${encodeURIComponent(path)}` },
    event: {
      listen: async (event: string, handler: Handler) => {
        const set = handlers.get(event) ?? new Set()
        set.add(handler)
        handlers.set(event, set)
        return () => set.delete(handler)
      },
    },
    emit(event: string, payload: unknown) {
      for (const handler of handlers.get(event) ?? []) handler({ event, payload })
    },
    listenerCount: (event: string) => handlers.get(event)?.size ?? 0,
    /** A recorder that starts rec_1, rec_2, … in the recordings folder and stops at once. */
    answerRecorder() {
      answers.set('recordings_directory', () => '/data/recordings')
      answers.set('stop_recording', () => null)
      let next = 0
      answers.set('start_recording', () => `rec_${++next}`)
    },
    reset() {
      answers.clear()
      handlers.clear()
      invoke.mockClear()
    },
  }
}
