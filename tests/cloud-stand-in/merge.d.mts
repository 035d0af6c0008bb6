export function mergeInto(target: Record<string, unknown>, changes: Record<string, unknown>): Record<string, unknown>
