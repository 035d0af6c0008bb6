import type { z } from 'zod'
import type { UnlistenFn } from '@shell/event'
import { log } from '@/lib/log'

// The shell's modules load on first use, not with the page.

/** Invokes a host command and checks its answer; a wrong answer rejects like a failed command. */
export async function invokeChecked<T>(
  command: string,
  args: Record<string, unknown>,
  answer: z.ZodType<T>,
): Promise<T> {
  const { invoke } = await import('@shell/core')
  return answer.parse(await invoke(command, args))
}

// One load for every listener, however many start at once.
let eventModule: Promise<typeof import('@shell/event')> | undefined

/** Calls handler with every payload of the event that passes the check; others are dropped with a warning. */
export async function listenChecked<T>(
  event: string,
  payload: z.ZodType<T>,
  handler: (payload: T) => void,
): Promise<UnlistenFn> {
  const { listen } = await (eventModule ??= import('@shell/event'))
  return listen<unknown>(event, (received) => {
    const checked = payload.safeParse(received.payload)
    if (checked.success) handler(checked.data)
    else log.warn(`Ignored a malformed "${event}" event:`, checked.error.message)
  })
}
