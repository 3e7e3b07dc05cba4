import corvalen from './index.cjs';

export const { convert, convertStream, CorvalenError, checkOptions } = corvalen;
export default corvalen;
